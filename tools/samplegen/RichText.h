#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// A line of text set the way a maths textbook sets it: a lone small Latin letter (a variable
// such as x) in italics, and the squares written "²" as a small raised 2. The fonts' own "²"
// is a full-width glyph that leaves a wide gap after the letter it belongs to.
namespace quorvane::samplegen {

// Width of text in pixels when drawn with DrawRichText.
double RichTextAdvance(const QString& text, const QFont& font);

// Draws text with its baseline starting at origin, in the painter's current pen.
void DrawRichText(QPainter& painter, QPointF origin, const QString& text, const QFont& font);

} // namespace quorvane::samplegen
