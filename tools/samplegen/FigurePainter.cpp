/*
 * Sizes and draws the geometry figures of the sample sheets, each described in its own units with
 * y upwards. BoundsOf gives the space a kind of figure takes, ScaleOf fits that space into a box
 * on paper, and Frame maps figure points to pixels. FigureSize and PaintFigure both start from the
 * same bounds and scale, so the reserved area and the drawing agree. A painter that draws further
 * out must have its bounds widened to match. Labels and hatching may run past the bounds into the
 * fixed margins.
 */
#include "FigurePainter.h"

#include "FigureMarks.h"
#include "PaperUnits.h"
#include "SampleStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace quorvane::samplegen {
namespace {

// Drawing box limits and the room left around it for labels, in points on paper.
constexpr double kMaxDrawingWidthPt = 140;
constexpr double kMaxDrawingHeightPt = 40;
constexpr double kTallDrawingHeightPt = 58;
constexpr double kSquaresDrawingHeightPt = 70;
// These margins are added on both sides and do not scale with the figure. A longer label beside a
// figure can outgrow them, since label widths play no part in the size.
constexpr double kLabelMarginXPt = 18;
constexpr double kLabelMarginYPt = 9;

constexpr double kDotRadiusPt = 1.3;
constexpr double kScreenCornerPt = 2;
constexpr double kEqualSideTickPt = 2.2; // half the length of the tick on an equal side

constexpr double kRailShare = 1.3;      // ladder rails and rope, of the line width
constexpr double kDimensionShare = 0.8; // dimension lines, of the line width
constexpr double kSideGapPt = 3.5;      // labels of slanted sides
constexpr double kVertexGapPt = 0.5;    // point names at corners
// Hatch strokes lean 45 degrees, so they reach about 2.6 / √2 = 1.8 points from the line. This gap
// and the wall gap are larger, which keeps the labels clear of them.
constexpr double kGroundGapPt = 4.0;    // labels under hatched ground
constexpr double kWallGapPt = 5.0;      // labels beyond a hatched wall

// Proportions of the drawn objects, in the figure's own units or as fractions of them.
constexpr double kScreenBezel = 0.45;
constexpr double kScreenStandHeight = 0.9;
constexpr double kStandTopHalf = 0.5;
constexpr double kStandFootHalf = 1.4;
constexpr double kGroundBeforeShare = 0.35; // ground left of the ladder's foot, of its distance
constexpr double kGroundAfterShare = 0.2;   // room right of the wall for its hatching
constexpr double kWallOverhang = 1.18;      // the wall's height, of the ladder's reach
constexpr double kLadderHalfWidth = 0.13;
constexpr double kLadderRungStep = 0.55;
constexpr double kTreeCrownShare = 0.55; // of the tree's height
constexpr double kTreeCrownHalfWidth = 2.3;
constexpr double kTrunkHalfWidth = 0.35;
constexpr double kTrunkIntoCrown = 0.6;
// The crown reaches 2.3 units left of the trunk's axis, so the dimension line stands 1.1 units
// clear of it. BoundsOf uses this value for the left edge.
constexpr double kTreeDimensionX = -3.4; // the height's dimension line, left of the trunk
constexpr double kTreeGroundAfter = 0.8;
constexpr double kNorthArrowX = 0.6;
constexpr double kNorthArrowFoot = 0.45; // of the route's height

QColor ScreenBezelColour() {
    return QColor(70, 70, 70);
}
QColor WoodColour() {
    return QColor(150, 95, 40);
}
QColor LeafColour() {
    return QColor(140, 190, 110);
}

// A box in figure units with y upwards, so maxY is the top edge. The initialisers in BoundsOf fill
// it in the order minX, minY, maxX, maxY.
struct FigureBounds {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};

// The extent of everything a painter draws in figure units, which is often more than width by
// height. The shares and overhangs here are the ones the painters use, so both sides must change
// together.
FigureBounds BoundsOf(const Figure& f) {
    const double w = f.width;
    const double h = f.height;
    switch (f.kind) {
    case FigureKind::SideSquares:
        // The squares add h on the left, w below, and h and w beyond the slanted side. With w = 4
        // and h = 3 the box runs from (-3, -4) to (7, 7), that is 10 by 11 units.
        return {-h, -w, w + h, h + w};
    case FigureKind::Screen:
        return {-kScreenBezel, -kScreenBezel - kScreenStandHeight, w + kScreenBezel,
                h + kScreenBezel};
    case FigureKind::Ladder:
        // The ladder's foot is at x = 0 with ground to its left, and the wall rises past the
        // ladder's top. The hatching under the ground is left to the label margin.
        return {-kGroundBeforeShare * w, 0, w + kGroundAfterShare * w, h * kWallOverhang};
    case FigureKind::Tree:
        return {kTreeDimensionX - kTrunkHalfWidth, 0, w + kTreeGroundAfter, h};
    default:
        return {0, 0, w, h};
    }
}

double MaxDrawingHeightPt(FigureKind kind) {
    switch (kind) {
    case FigureKind::SideSquares:
        return kSquaresDrawingHeightPt;
    case FigureKind::Ladder:
    case FigureKind::Tree:
        return kTallDrawingHeightPt;
    default:
        return kMaxDrawingHeightPt;
    }
}

// Pixels per figure unit. The tighter of the two limits wins, so the proportions are kept: a 4 by
// 3 triangle could take 140 / 4 = 35 points a unit across but only 40 / 3 = 13.3 up, and is drawn
// 53.3 by 40 points.
double ScaleOf(const Figure& f) {
    const FigureBounds b = BoundsOf(f);
    return std::min(Px(kMaxDrawingWidthPt) / b.Width(),
                    Px(MaxDrawingHeightPt(f.kind)) / b.Height());
}

// Maps the figure's own coordinates (y upwards) to pixels (y downwards).
class Frame {
public:
    Frame(const FigureBounds& bounds, QPointF origin, double scale)
        : bounds(bounds), origin(origin), scale(scale) {}
    // The top left corner of the bounds lands on origin. With bounds of 4 by 3, scale 10 and
    // origin (0, 0), the figure point (4, 0) maps to (40, 30).
    QPointF operator()(double x, double y) const {
        return {origin.x() + (x - bounds.minX) * scale, origin.y() + (bounds.maxY - y) * scale};
    }

private:
    FigureBounds bounds;
    QPointF origin;
    double scale;
};

// The right angle is at the figure's origin, with the base to the right and the side upwards.
void PaintRightTriangle(QPainter& painter, const Frame& at, const Figure& f) {
    const QPointF b = at(0, 0);
    const QPointF c = at(f.width, 0);
    const QPointF a = at(0, f.height);
    FilledPolygon(painter, {a, b, c}, FigureFillColour());
    RightAngleMark(painter, b, Dir(1, 0), Dir(0, 1));
    Label(painter, Mid(b, c), Dir(0, -1), f.base);
    Label(painter, Mid(a, b), Dir(-1, 0), f.side);
    // The slanted side runs along (w, -h), so (h, w) is at right angles to it and points away from
    // the right angle. Width 4 and height 3 give (3, 4), and 3 * 4 - 4 * 3 = 0.
    Label(painter, Mid(a, c), Dir(f.height, f.width), f.slant);
    if (f.vertexNames) {
        // Corner names go diagonally outwards, which keeps them away from the side labels that sit
        // at the middles.
        Label(painter, a, Dir(-1, 1), QStringLiteral("A"), kVertexGapPt);
        Label(painter, b, Dir(-1, -1), QStringLiteral("B"), kVertexGapPt);
        Label(painter, c, Dir(1, -1), QStringLiteral("C"), kVertexGapPt);
    }
}

void PaintSideSquares(QPainter& painter, const Frame& at, const Figure& f) {
    const double w = f.width;
    const double h = f.height;
    // The corners of each square run in order around it. The label of the slanted square relies on
    // this, because it takes the midpoint of corners 0 and 2 as the centre.
    const QPolygonF onBase{at(0, 0), at(w, 0), at(w, -w), at(0, -w)};
    const QPolygonF onSide{at(0, 0), at(0, h), at(-h, h), at(-h, 0)};
    // The square on the hypotenuse stands on the side away from the right angle.
    const QPolygonF onSlant{at(0, h), at(w, 0), at(w + h, w), at(h, h + w)};
    for (const QPolygonF& square : {onBase, onSide, onSlant}) {
        FilledPolygon(painter, square, FigureFillColour());
    }
    // The squares only touch the triangle along its sides. Painting it after them puts its outline
    // on top of the shared edges.
    FilledPolygon(painter, {at(0, 0), at(w, 0), at(0, h)}, Qt::white);
    RightAngleMark(painter, at(0, 0), Dir(1, 0), Dir(0, 1));
    // An empty direction centres the text on the point. The bounding box's centre serves for the
    // two upright squares.
    Label(painter, onBase.boundingRect().center(), {}, f.base);
    Label(painter, onSide.boundingRect().center(), {}, f.side);
    Label(painter, Mid(onSlant[0], onSlant[2]), {}, f.slant);
}

void PaintRectangle(QPainter& painter, const Frame& at, const Figure& f) {
    const QPointF lowLeft = at(0, 0);
    const QPointF lowRight = at(f.width, 0);
    const QPointF upRight = at(f.width, f.height);
    FilledPolygon(painter, {lowLeft, lowRight, upRight, at(0, f.height)}, FigureFillColour());
    painter.setPen(InkPen());
    painter.drawLine(lowLeft, upRight);
    // The diagonal runs from lower left to upper right, so the right angle marked is the one of
    // the triangle below it, whose legs carry the base and side labels.
    RightAngleMark(painter, lowRight, Dir(-1, 0), Dir(0, 1));
    Label(painter, Mid(lowLeft, lowRight), Dir(0, -1), f.base);
    Label(painter, Mid(lowRight, upRight), Dir(1, 0), f.side);
    // (-h, w) points to the upper left of the diagonal, which puts this label in the other half of
    // the rectangle, away from the marked triangle.
    Label(painter, Mid(lowLeft, upRight), Dir(-f.height, f.width), f.slant);
}

void PaintScreen(QPainter& painter, const Frame& at, const Figure& f) {
    const double w = f.width;
    const double h = f.height;
    // QRectF takes the top left corner first. In figure units that is the corner with the larger
    // y, and swapping the two would give a negative height.
    const QRectF bezel(at(-kScreenBezel, h + kScreenBezel), at(w + kScreenBezel, -kScreenBezel));
    painter.save();
    painter.setPen(InkPen());
    painter.setBrush(ScreenBezelColour());
    painter.drawRoundedRect(bezel, Px(kScreenCornerPt), Px(kScreenCornerPt));
    const double standFoot = -kScreenBezel - kScreenStandHeight;
    // The stand's top edge lies on the bezel's lower edge, and its foot is at the lower limit
    // BoundsOf sets for this kind. It takes the pen and brush of the bezel, so it must be drawn
    // before the restore.
    const QPolygonF stand{
        at(w / 2 - kStandTopHalf, -kScreenBezel), at(w / 2 + kStandTopHalf, -kScreenBezel),
        at(w / 2 + kStandFootHalf, standFoot), at(w / 2 - kStandFootHalf, standFoot)};
    painter.drawPolygon(stand);
    painter.restore();
    // Painted after the dark body, so that the bezel shows only as a rim of 0.45 units around the
    // display.
    FilledPolygon(painter, {at(0, 0), at(w, 0), at(w, h), at(0, h)}, FigureFillColour());
    painter.setPen(DashedPen(AccentColour()));
    painter.drawLine(at(0, 0), at(w, h));
    // These labels are anchored on the outer edge of the bezel, not on the display. Otherwise they
    // would be drawn over the dark rim.
    Label(painter, Mid(at(0, h + kScreenBezel), at(w, h + kScreenBezel)), Dir(0, 1), f.base);
    Label(painter, Mid(at(w + kScreenBezel, 0), at(w + kScreenBezel, h)), Dir(1, 0), f.side);
}

void PaintSquare(QPainter& painter, const Frame& at, const Figure& f) {
    // Both sides come from the width, while the bounds use width and height. A square figure must
    // therefore carry the same value in both, or it will not fill its box.
    const double s = f.width;
    FilledPolygon(painter, {at(0, 0), at(s, 0), at(s, s), at(0, s)}, FigureFillColour());
    painter.setPen(InkPen());
    painter.drawLine(at(0, s), at(s, 0));
    RightAngleMark(painter, at(0, 0), Dir(1, 0), Dir(0, 1));
    Label(painter, Mid(at(0, 0), at(s, 0)), Dir(0, -1), f.base);
    Label(painter, Mid(at(0, 0), at(0, s)), Dir(-1, 0), f.side);
}

// The side text names the height here, drawn dashed from the apex to the foot. The slant text
// names the equal sides and is written on both.
void PaintIsosceles(QPainter& painter, const Frame& at, const Figure& f) {
    const double w = f.width;
    const double h = f.height;
    const QPointF left = at(0, 0);
    const QPointF right = at(w, 0);
    const QPointF apex = at(w / 2, h);
    const QPointF foot = at(w / 2, 0);
    FilledPolygon(painter, {left, right, apex}, FigureFillColour());
    painter.setPen(DashedPen(InkColour()));
    painter.drawLine(apex, foot);
    RightAngleMark(painter, foot, Dir(1, 0), Dir(0, 1));
    // Equal sides carry a tick each, as textbooks mark them.
    const double tick = Px(kEqualSideTickPt);
    painter.setPen(InkPen());
    // Each normal points outwards from its side: with w = 6 and h = 4 the left side runs along (3,
    // 4) and its normal is (-4, 3). The tick extends 2.2 points both ways from the side's middle.
    for (const auto& [from, normal] :
         {std::pair{Mid(left, apex), Dir(-h, w / 2)}, std::pair{Mid(right, apex), Dir(h, w / 2)}}) {
        painter.drawLine(from - normal * tick, from + normal * tick);
    }
    Label(painter, Mid(left, right), Dir(0, -1), f.base);
    Label(painter, Mid(apex, foot), Dir(1, 0), f.side);
    // The wider gap of 3.5 points keeps the label beyond the outer end of the tick, which starts
    // from the same midpoint.
    Label(painter, Mid(left, apex), Dir(-h, w / 2), f.slant, kSideGapPt);
    Label(painter, Mid(right, apex), Dir(h, w / 2), f.slant, kSideGapPt);
}

void PaintLadder(QPainter& painter, const Frame& at, const Figure& f) {
    const double w = f.width;
    const double h = f.height;
    const QPointF wallFoot = at(w, 0);
    // The wall goes on to 1.18 times the height at which the ladder touches it, the same factor
    // that sets the top of the bounds.
    const QPointF wallTop = at(w, h * kWallOverhang);
    painter.setPen(InkPen(kThickLineWidthPt));
    const QPointF groundStart = at(-kGroundBeforeShare * w, 0);
    painter.drawLine(groundStart, wallFoot);
    painter.drawLine(wallFoot, wallTop);
    // The strokes go below the ground and to the right of the wall, away from the ladder on both
    // surfaces.
    Hatch(painter, groundStart, wallFoot, Dir(0, -1));
    Hatch(painter, wallFoot, wallTop, Dir(1, 0));

    // Rails either side of the line from the foot to the top, rungs across them.
    const double length = std::hypot(w, h);
    // The offset from the ladder's middle line to one rail, at right angles to it; the other rail
    // uses the negative. For w = 3 and h = 4 the length is 5 and the offset is (-0.104, 0.078),
    // which is 0.13 units long.
    const double nx = -h / length * kLadderHalfWidth;
    const double ny = w / length * kLadderHalfWidth;
    painter.setPen(QPen(WoodColour(), Px(kLineWidthPt * kRailShare)));
    painter.drawLine(at(nx, ny), at(w + nx, h + ny));
    painter.drawLine(at(-nx, -ny), at(w - nx, h - ny));
    // t is the distance along the ladder in figure units, so rungs are evenly spaced whatever the
    // slope. A ladder of length 5 gets nine, from 0.55 to 4.95, and none at the very ends.
    for (double t = kLadderRungStep; t < length; t += kLadderRungStep) {
        const double x = w * t / length;
        const double y = h * t / length;
        painter.drawLine(at(x + nx, y + ny), at(x - nx, y - ny));
    }
    RightAngleMark(painter, wallFoot, Dir(-1, 0), Dir(0, 1));
    Label(painter, Mid(at(0, 0), wallFoot), Dir(0, -1), f.base, kGroundGapPt);
    // Centred on the part of the wall up to the ladder's top, since that is the height being
    // measured, not the wall's full height.
    Label(painter, Mid(wallFoot, at(w, h)), Dir(1, 0), f.side, kWallGapPt);
    Label(painter, Mid(at(0, 0), at(w, h)), Dir(-h, w), f.slant, kSideGapPt);
}

void PaintRoute(QPainter& painter, const Frame& at, const Figure& f) {
    const QPointF home = at(0, 0);
    const QPointF turn = at(f.width, 0);
    const QPointF park = at(f.width, f.height);
    painter.setPen(DashedPen(MutedColour()));
    painter.drawLine(home, park);
    painter.setPen(QPen(AccentColour(), Px(kThickLineWidthPt)));
    painter.drawLine(home, turn);
    painter.drawLine(turn, park);
    // The tip is moved one arrow length past the middle, which puts the base of the head exactly
    // on the middle of the leg.
    ArrowHead(painter, Mid(home, turn) + Dir(1, 0) * Px(kArrowLengthPt), Dir(1, 0), AccentColour());
    ArrowHead(painter, Mid(turn, park) + Dir(0, 1) * Px(kArrowLengthPt), Dir(0, 1), AccentColour());
    RightAngleMark(painter, turn, Dir(-1, 0), Dir(0, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(InkColour());
    // Drawn after the lines so that the dots cover their ends. The pen is off, so the radius is
    // not widened by an outline.
    painter.drawEllipse(home, Px(kDotRadiusPt), Px(kDotRadiusPt));
    painter.drawEllipse(park, Px(kDotRadiusPt), Px(kDotRadiusPt));
    Label(painter, home, Dir(-1, 0), QStringLiteral("집"));
    Label(painter, park, Dir(1, 0), QStringLiteral("공원"));
    Label(painter, Mid(home, turn), Dir(0, -1), f.base);
    Label(painter, Mid(turn, park), Dir(1, 0), f.side);

    // A north arrow in the empty corner above the start.
    const QPointF north = at(kNorthArrowX, f.height);
    // The arrow's foot is at 0.45 of the height. The dashed line is at 0.6 / width of the height
    // there, so it passes below the arrow only when the route is wider than about 1.33 units.
    const QPointF south = at(kNorthArrowX, f.height * kNorthArrowFoot);
    painter.setPen(InkPen());
    painter.drawLine(south, north);
    ArrowHead(painter, north, Dir(0, 1), InkColour());
    Label(painter, Mid(north, south), Dir(1, 0), QStringLiteral("북"));
}

void PaintTree(QPainter& painter, const Frame& at, const Figure& f) {
    const double w = f.width;
    const double h = f.height;
    // With h = 10 the crown spans 4.5 to 10, and the trunk rises to 5.1. The overlap is needed
    // because the ellipse touches its lower limit at one point only, and a trunk ending there
    // would leave gaps at its corners.
    const double crownBottom = h * (1 - kTreeCrownShare);
    painter.save();
    painter.setPen(InkPen());
    painter.setBrush(WoodColour());
    painter.drawRect(
        QRectF(at(-kTrunkHalfWidth, crownBottom + kTrunkIntoCrown), at(kTrunkHalfWidth, 0)));
    painter.setBrush(LeafColour());
    // Painted after the trunk, whose top end it covers.
    painter.drawEllipse(QRectF(at(-kTreeCrownHalfWidth, h), at(kTreeCrownHalfWidth, crownBottom)));
    painter.restore();

    const QPointF groundStart = at(kTreeDimensionX, 0);
    const QPointF groundEnd = at(w + kTreeGroundAfter, 0);
    painter.setPen(InkPen(kThickLineWidthPt));
    painter.drawLine(groundStart, groundEnd);
    Hatch(painter, groundStart, groundEnd, Dir(0, -1));
    painter.setPen(QPen(AccentColour(), Px(kLineWidthPt * kRailShare)));
    // The rope joins the treetop to a point w along the ground, so it forms the slanted side of a
    // right triangle whose upright leg is the trunk's axis.
    painter.drawLine(at(0, h), at(w, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AccentColour());
    painter.drawEllipse(at(w, 0), Px(kDotRadiusPt), Px(kDotRadiusPt));

    // The tree's height as a dimension line left of the crown.
    const QPointF low = at(kTreeDimensionX, 0);
    const QPointF high = at(kTreeDimensionX, h);
    painter.setPen(InkPen(kLineWidthPt * kDimensionShare));
    painter.drawLine(low, high);
    // An extension line at the height of the treetop, linking the dimension line to the point it
    // measures.
    painter.drawLine(high, at(0, h));
    ArrowHead(painter, high, Dir(0, 1), InkColour());
    ArrowHead(painter, low, Dir(0, -1), InkColour());
    Label(painter, Mid(low, high), Dir(-1, 0), f.side);
    Label(painter, Mid(at(0, 0), at(w, 0)), Dir(0, -1), f.base, kGroundGapPt);
    // (h, w) is at right angles to the rope and points up and away from the tree.
    Label(painter, Mid(at(0, h), at(w, 0)), Dir(h, w), f.slant);
}

} // namespace

QSizeF FigureSize(const Figure& figure) {
    if (figure.kind == FigureKind::None) {
        // A default QSizeF is -1 by -1, for which isEmpty is true. Adding the margins to it would
        // give a size that looks real.
        return {};
    }
    const FigureBounds bounds = BoundsOf(figure);
    const double scale = ScaleOf(figure);
    // The margins are added after scaling: the 4 by 3 triangle of 53.3 by 40 points takes 89.3 by
    // 58 points in all.
    return {bounds.Width() * scale + 2 * Px(kLabelMarginXPt),
            bounds.Height() * scale + 2 * Px(kLabelMarginYPt)};
}

// Only the top left corner of area is used. The scale comes from the figure again, so a smaller
// area neither shrinks nor clips the drawing.
void PaintFigure(QPainter& painter, const QRectF& area, const Figure& figure) {
    const Frame at(BoundsOf(figure),
                   area.topLeft() + QPointF(Px(kLabelMarginXPt), Px(kLabelMarginYPt)),
                   ScaleOf(figure));
    // Several painters set a pen or brush and leave it set; this pair keeps those changes, and the
    // antialiasing, from reaching the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A new kind needs a case here. BoundsOf and MaxDrawingHeightPt would give it their defaults,
    // which suit a figure that stays within its width and height.
    switch (figure.kind) {
    case FigureKind::None:
        break;
    case FigureKind::RightTriangle:
        PaintRightTriangle(painter, at, figure);
        break;
    case FigureKind::SideSquares:
        PaintSideSquares(painter, at, figure);
        break;
    case FigureKind::Rectangle:
        PaintRectangle(painter, at, figure);
        break;
    case FigureKind::Screen:
        PaintScreen(painter, at, figure);
        break;
    case FigureKind::Square:
        PaintSquare(painter, at, figure);
        break;
    case FigureKind::Isosceles:
        PaintIsosceles(painter, at, figure);
        break;
    case FigureKind::Ladder:
        PaintLadder(painter, at, figure);
        break;
    case FigureKind::Route:
        PaintRoute(painter, at, figure);
        break;
    case FigureKind::Tree:
        PaintTree(painter, at, figure);
        break;
    }
    painter.restore();
}

} // namespace quorvane::samplegen
