#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QString>

class QPainter;

// The pieces figures are drawn from: pens, labels, right-angle marks, arrows and hatching.
// Positions are in pixels; directions are unit vectors in pixel space (y downwards).
namespace quorvane::samplegen {

constexpr double kLineWidthPt = 0.6;
constexpr double kThickLineWidthPt = 1.1;
constexpr double kLabelGapPt = 2.0;
constexpr double kArrowLengthPt = 3.2;

// A unit direction in pixel space from a direction in figure space (y upwards).
QPointF Dir(double dx, double dy);

QPointF Mid(QPointF a, QPointF b);

QPen InkPen(double widthPt = kLineWidthPt);
QPen DashedPen(const QColor& colour);

// Draws text beside anchor, in the given direction, clear of the anchor by gapPt points.
// A zero direction centres the text on the anchor; an empty text draws nothing.
void Label(QPainter& painter, QPointF anchor, QPointF dir, const QString& text,
           double gapPt = kLabelGapPt);

// The small square in the corner between two sides that meet at a right angle.
void RightAngleMark(QPainter& painter, QPointF corner, QPointF dirA, QPointF dirB);

// A filled arrow head whose tip is at tip, pointing in dir.
void ArrowHead(QPainter& painter, QPointF tip, QPointF dir, const QColor& colour);

// Short slanted strokes along the line from a to b, on the side given by the direction: the
// mark of a wall or the ground.
void Hatch(QPainter& painter, QPointF a, QPointF b, QPointF side);

// A polygon outlined in ink and filled.
void FilledPolygon(QPainter& painter, const QPolygonF& polygon, const QColor& fill);

} // namespace quorvane::samplegen
