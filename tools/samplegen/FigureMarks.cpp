/*
 * Draws the small parts that figures share, working in pixels while sizes are given in points and
 * converted with Px. Dir turns a figure direction into the pixel direction that the other
 * functions expect, so callers pass its result on to labels, marks, arrows and hatching. The
 * drawing functions save and restore the painter, so a caller's pen and brush survive them.
 */
#include "FigureMarks.h"

#include "PaperUnits.h"
#include "RichText.h"
#include "SampleStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace quorvane::samplegen {
namespace {

constexpr double kRightAngleMarkPt = 4.0;
constexpr double kArrowHalfWidth = 0.45; // of the arrow's length
constexpr double kHatchStepPt = 3.0;
constexpr double kHatchLengthPt = 2.6;
constexpr double kFineLineShare = 0.8;  // right-angle marks
constexpr double kHatchLineShare = 0.7; // hatching

// A label that is a lone letter (a variable, or a point's name) is set in the serif face of
// the question text; measures and place names are set in the sans face.
QFont LabelFont(const QString& text) {
    // The ASCII limit matters because isLetter is also true for a Hangul syllable: "x" is set in
    // serif, while a one-syllable place name stays in sans.
    const bool variable = text.size() == 1 && text[0].isLetter() && text[0].unicode() < 0x80;
    return variable ? PaperFont(kSerifFamily, kFigureVariableSizePt)
                    : PaperFont(kSansFamily, kFigureLabelSizePt);
}

} // namespace

// Scales to length one and flips y, so (3, 4) becomes (0.6, -0.8). The two arguments must not both
// be zero, as the length is a divisor; a label that is to be centred gets an empty QPointF
// instead.
QPointF Dir(double dx, double dy) {
    const double length = std::hypot(dx, dy);
    return {dx / length, -dy / length};
}

QPointF Mid(QPointF a, QPointF b) {
    return (a + b) / 2;
}

QPen InkPen(double widthPt) {
    QPen pen(InkColour(), Px(widthPt));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QPen DashedPen(const QColor& colour) {
    QPen pen(colour, Px(kLineWidthPt));
    // Qt measures dashes in pen widths, so this is a dash of four line widths and a gap of three,
    // whatever the resolution.
    pen.setDashPattern({4, 3});
    return pen;
}

void Label(QPainter& painter, QPointF anchor, QPointF dir, const QString& text, double gapPt) {
    if (text.isEmpty()) {
        return;
    }
    const QFont font = LabelFont(text);
    const QFontMetricsF metrics(font);
    const double width = RichTextAdvance(text, font);
    const double height = metrics.ascent() + metrics.descent();
    // How far the text box reaches from its centre along dir. A box of 20 by 10 with direction
    // (0.6, -0.8) gives 0.5 * (12 + 8) = 10. Adding this to the gap keeps the text clear of the
    // anchor on slanted sides too.
    const double extent = 0.5 * (std::abs(dir.x()) * width + std::abs(dir.y()) * height);
    const bool centred = dir.isNull();
    const QPointF centre = centred ? anchor : anchor + dir * (Px(gapPt) + extent);
    painter.save();
    painter.setPen(InkColour());
    // The y value is a baseline placed so that the text box is centred: with ascent 10 and descent
    // 4 it lies 3 below the centre, and the box reaches 7 either way.
    DrawRichText(
        painter,
        QPointF(centre.x() - width / 2, centre.y() + (metrics.ascent() - metrics.descent()) / 2),
        text, font);
    painter.restore();
}

void RightAngleMark(QPainter& painter, QPointF corner, QPointF dirA, QPointF dirB) {
    const double size = Px(kRightAngleMarkPt);
    painter.save();
    painter.setPen(InkPen(kLineWidthPt * kFineLineShare));
    painter.setBrush(Qt::NoBrush);
    // Only the two inner edges of the small square are drawn; the figure's own sides close it at
    // the corner.
    painter.drawPolyline(
        QPolygonF{corner + dirA * size, corner + (dirA + dirB) * size, corner + dirB * size});
    painter.restore();
}

void ArrowHead(QPainter& painter, QPointF tip, QPointF dir, const QColor& colour) {
    const double length = Px(kArrowLengthPt);
    // A quarter turn of dir, used to spread the base of the head to 0.45 of its length on either
    // side.
    const QPointF normal(-dir.y(), dir.x());
    const QPointF back = tip - dir * length;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{tip, back + normal * length * kArrowHalfWidth,
                                  back - normal * length * kArrowHalfWidth});
    painter.restore();
}

void Hatch(QPainter& painter, QPointF a, QPointF b, QPointF side) {
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF along = (b - a) / length;
    // With side at right angles to the line, the sum of the two unit vectors has length √2.
    // Dividing by that gives strokes of the full hatch length, leaning 45 degrees towards b.
    const QPointF stroke = (side + along) / std::sqrt(2.0) * Px(kHatchLengthPt);
    painter.save();
    painter.setPen(InkPen(kLineWidthPt * kHatchLineShare));
    // Starting half a step in keeps the strokes off the starting point: a line of 10 with a step
    // of 3 gets them at 1.5, 4.5 and 7.5.
    for (double t = Px(kHatchStepPt) / 2; t < length; t += Px(kHatchStepPt)) {
        const QPointF p = a + along * t;
        painter.drawLine(p, p + stroke);
    }
    painter.restore();
}

void FilledPolygon(QPainter& painter, const QPolygonF& polygon, const QColor& fill) {
    painter.save();
    painter.setPen(InkPen());
    painter.setBrush(fill);
    painter.drawPolygon(polygon);
    painter.restore();
}

} // namespace quorvane::samplegen
