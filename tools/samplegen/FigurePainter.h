#pragma once

#include "SampleContent.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace quorvane::samplegen {

// The size in pixels a figure takes, its labels included; empty for FigureKind::None.
QSizeF FigureSize(const Figure& figure);

// Draws the figure into area, which has the size FigureSize gave.
void PaintFigure(QPainter& painter, const QRectF& area, const Figure& figure);

} // namespace quorvane::samplegen
