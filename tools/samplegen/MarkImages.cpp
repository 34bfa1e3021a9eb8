/*
 * Renders two pictures in code: an application icon at a requested size and a check mark of fixed
 * size. The icon is drawn in design units under a painter scale, first the sheet and then the star
 * over its lower right corner, with a coarser variant for small sizes. The check mark is drawn
 * directly in pixels on white, without transparency.
 */
#include "MarkImages.h"

#include "SampleStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace quorvane::samplegen {
namespace {

// The icon is designed on a 256-unit square and scaled to each size.
constexpr double kDesignSize = 256;
// Left, top, width and height, so the sheet ends at (204, 238). With the offset its shadow ends at
// (210, 245), still inside the 256-unit square.
constexpr QRectF kSheet(44, 18, 160, 220);
constexpr double kSheetRadius = 12;
constexpr double kTitleBarHeight = 54;
constexpr QPointF kShadowOffset(6, 7);
constexpr QPointF kStarCentre(182, 196);
constexpr double kStarOuterRadius = 52;
constexpr double kStarInnerRadius = 22;
// Below this size the icon keeps only what stays legible: the bar, two lines, the star.
constexpr int kSmallIconLimit = 24;

constexpr int kSideMarkSize = 60;
constexpr double kSideMarkInset = 6;
constexpr double kSideMarkRadius = 10;
constexpr double kSideMarkRule = 3;
constexpr double kSideMarkCheck = 6;

QColor StarFill() {
    return QColor(255, 196, 36);
}
QColor StarEdge() {
    return QColor(196, 112, 0);
}
QColor SheetEdge() {
    return QColor(120, 128, 140);
}
QColor BodyLine() {
    return QColor(176, 184, 196);
}

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The angle starts at
// -90 degrees, which is straight up because y grows downwards: for the icon the first point is
// (182, 144).
QPolygonF Star(QPointF centre, double outer, double inner) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

// The order is what layers the sheet: shadow, white paper, title bar, then the outline, which
// covers the edges of the fills.
void PaintSheet(QPainter& painter, bool small) {
    QPainterPath sheet;
    sheet.addRoundedRect(kSheet, kSheetRadius, kSheetRadius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawPath(sheet.translated(kShadowOffset));

    painter.setBrush(Qt::white);
    painter.drawPath(sheet);

    painter.save();
    // The clip gives the square-cornered bar the sheet's rounded top corners. It must be lifted
    // before the outline is drawn, or the outer half of that stroke would be cut away.
    painter.setClipPath(sheet);
    painter.setBrush(AccentColour());
    painter.drawRect(QRectF(kSheet.left(), kSheet.top(), kSheet.width(), kTitleBarHeight));
    if (!small) {
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(64, 36, 92, 10), 5, 5);
        painter.drawRoundedRect(QRectF(64, 52, 56, 6), 3, 3);
    }
    painter.restore();

    // Widths are in design units and shrink with the icon. At 16 pixels a width of 12 comes to
    // 0.75 of a pixel, where 5 would be only 0.3.
    painter.setPen(QPen(SheetEdge(), small ? 12 : 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sheet);

    // Question lines: a number dot and a rule each, fewer and bolder when small.
    const double step = small ? 50 : 30;
    const int count = small ? 2 : 4;
    const double lengths[] = {104, 80, 96, 60};
    for (int i = 0; i < count; ++i) {
        // The full icon has its lines at y = 100, 130, 160 and 190, the small one at 112 and 162.
        // The count must not exceed the four lengths listed above.
        const double y = kSheet.top() + kTitleBarHeight + (small ? 40 : 28) + i * step;
        painter.setPen(QPen(BodyLine(), small ? 18 : 10, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(86, y), QPointF(86 + lengths[i], y));
        if (!small) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AccentColour());
            painter.drawEllipse(QPointF(68, y), 7, 7);
        }
    }
}

void PaintStar(QPainter& painter, bool small) {
    painter.setPen(QPen(StarEdge(), small ? 10 : 6, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(StarFill());
    painter.drawPolygon(Star(kStarCentre, kStarOuterRadius, kStarInnerRadius));
}

} // namespace

QImage RenderAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // kDesignSize is a double, so this is not an integer division: a 16-pixel icon is scaled by
    // 0.0625.
    painter.scale(size / kDesignSize, size / kDesignSize);
    const bool small = size <= kSmallIconLimit;
    PaintSheet(painter, small);
    PaintStar(painter, small);
    // Painting is finished before the image is read for the conversion. The premultiplied format
    // is used for blending, and the caller gets plain ARGB.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage RenderSideMark() {
    QImage image(kSideMarkSize, kSideMarkSize, QImage::Format_RGB32);
    // RGB32 has no transparency, so the corners outside the rounded box show this white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // An inset of 6 on each side leaves a box of 48 pixels. The 3-pixel outline is centred on its
    // edge and reaches 1.5 pixels further out.
    const QRectF box(kSideMarkInset, kSideMarkInset, kSideMarkSize - 2 * kSideMarkInset,
                     kSideMarkSize - 2 * kSideMarkInset);
    painter.setPen(QPen(AccentColour(), kSideMarkRule));
    painter.setBrush(FigureFillColour());
    painter.drawRoundedRect(box, kSideMarkRadius, kSideMarkRadius);
    painter.setPen(
        QPen(AccentColour(), kSideMarkCheck, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The points are fixed pixels chosen within the 60-pixel image; they do not follow a change of
    // kSideMarkSize.
    painter.drawPolyline(QPolygonF{QPointF(17, 31), QPointF(26, 40), QPointF(43, 21)});
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace quorvane::samplegen
