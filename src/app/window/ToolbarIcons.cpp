/*
 * Supplies toolbar icons by theme name, with drawings of its own for names the desktop theme
 * lacks. ToolbarIcon asks the theme and hands it the fallback; FallbackToolbarIcon finds the
 * drawing by name and paints it once for each pixel size. The drawings work in grid units and rely
 * on the pen and scale set up before they run.
 */
#include "app/window/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <cstring>

namespace quorvane {

namespace {

// The drawings are made on a grid of this many units and scaled to each pixel size.
constexpr qreal kGrid = 24.0;
constexpr int kPixelSizes[] = {16, 22, 24, 32, 48};
constexpr qreal kStroke = 2.0; // grid units
const QColor kInk(0x3d, 0x3d, 0x3d);
const QColor kAccent(0x35, 0x84, 0xe4);
const QColor kWarning(0xe5, 0xa5, 0x0a);

// Draws a line with an open head at its end; the two points must differ, or the division by the
// length fails. From (12, 20) to (12, 4) the direction is (0, -1), and the head's arms start at
// (17, 9) and (7, 9).
void Arrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-direction.y(), direction.x());
    const QPointF back = to - direction * 5;
    painter.drawPolyline(QPolygonF{back + normal * 5, to, back - normal * 5});
}

// A plus is the minus bar with an upright added; "1" is the upright with a short flag.
void Magnifier(QPainter& painter, const char* sign) {
    painter.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    painter.drawLine(QPointF(15, 15), QPointF(21, 21));
    if (std::strchr(sign, '-') != nullptr || std::strchr(sign, '+') != nullptr) {
        painter.drawLine(QPointF(7, 10), QPointF(13, 10));
    }
    if (std::strchr(sign, '+') != nullptr) {
        painter.drawLine(QPointF(10, 7), QPointF(10, 13));
    }
    if (std::strchr(sign, '1') != nullptr) {
        painter.drawLine(QPointF(10, 7), QPointF(10, 13));
        painter.drawLine(QPointF(8.5, 8.5), QPointF(10, 7));
    }
}

struct Drawing {
    const char* name;
    void (*draw)(QPainter&);
};

// Lambdas that capture nothing convert to plain function pointers, so an icon is added with one
// entry here. The name must match the one passed to ToolbarIcon exactly.
const Drawing kDrawings[] = {
    {"document-open",
     [](QPainter& p) {
         p.drawPolygon(QPolygonF{{2, 5}, {9, 5}, {11, 7}, {22, 7}, {22, 20}, {2, 20}});
         p.drawLine(QPointF(2, 10), QPointF(22, 10));
     }},
    {"view-refresh",
     [](QPainter& p) {
         // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
         // Starting at 60 and running 300 degrees leaves a gap at the upper right, where the arrow
         // head goes.
         p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 300 * 16);
         p.drawPolyline(QPolygonF{{14, 2}, {16.5, 5}, {13, 8}});
     }},
    {"document-save-as",
     [](QPainter& p) {
         p.drawPolygon(QPolygonF{{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}});
         p.drawRect(QRectF(7, 3, 9, 6));
         p.drawRect(QRectF(6, 13, 12, 8));
     }},
    {"document-save-all",
     [](QPainter& p) {
         p.drawRect(QRectF(7, 2, 14, 16));
         p.drawPolyline(QPolygonF{{4, 6}, {4, 21}, {17, 21}});
         // The pen stays changed for the rest of this drawing only, as every pixmap gets a new
         // painter.
         p.setPen(QPen(kAccent, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         Arrow(p, QPointF(14, 5), QPointF(14, 15));
     }},
    {"document-print",
     [](QPainter& p) {
         p.drawRect(QRectF(7, 2, 10, 6));
         p.drawRect(QRectF(2, 8, 20, 9));
         p.drawRect(QRectF(7, 14, 10, 8));
     }},
    {"zoom-in", [](QPainter& p) { Magnifier(p, "+"); }},
    {"zoom-out", [](QPainter& p) { Magnifier(p, "-"); }},
    {"zoom-original", [](QPainter& p) { Magnifier(p, "1"); }},
    {"zoom-fit-width",
     [](QPainter& p) {
         Arrow(p, QPointF(12, 12), QPointF(2, 12));
         Arrow(p, QPointF(12, 12), QPointF(22, 12));
         p.drawLine(QPointF(1, 5), QPointF(1, 19));
         p.drawLine(QPointF(23, 5), QPointF(23, 19));
     }},
    {"go-previous", [](QPainter& p) { Arrow(p, QPointF(12, 20), QPointF(12, 4)); }},
    {"go-next", [](QPainter& p) { Arrow(p, QPointF(12, 4), QPointF(12, 20)); }},
    {"go-first",
     [](QPainter& p) {
         Arrow(p, QPointF(12, 21), QPointF(12, 6));
         p.drawLine(QPointF(5, 3), QPointF(19, 3));
     }},
    {"go-last",
     [](QPainter& p) {
         Arrow(p, QPointF(12, 3), QPointF(12, 18));
         p.drawLine(QPointF(5, 21), QPointF(19, 21));
     }},
    {"dialog-warning",
     [](QPainter& p) {
         p.setBrush(kWarning);
         p.drawPolygon(QPolygonF{{12, 2}, {22, 21}, {2, 21}});
         p.drawLine(QPointF(12, 8), QPointF(12, 14));
         p.drawPoint(QPointF(12, 18));
     }},
};

} // namespace

QIcon FallbackToolbarIcon(const char* themeName) {
    // A name without a drawing gets a small circle, so the button is never blank.
    void (*draw)(QPainter&) = [](QPainter& p) { p.drawEllipse(QPointF(12, 12), 4, 4); };
    for (const Drawing& drawing : kDrawings) {
        if (std::strcmp(drawing.name, themeName) == 0) {
            draw = drawing.draw;
        }
    }
    QIcon icon;
    for (const int size : kPixelSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pen widths scale along with the shapes: at 16 pixels the factor is 2/3 and a stroke is
        // about 1.3 pixels wide.
        painter.scale(size / kGrid, size / kGrid);
        painter.setPen(QPen(kInk, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(painter);
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The fallback is an argument, so it is drawn even when the theme has the icon.
QIcon ToolbarIcon(const char* themeName) {
    return QIcon::fromTheme(themeName, FallbackToolbarIcon(themeName));
}

} // namespace quorvane
