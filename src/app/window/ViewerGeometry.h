#pragma once

#include <QRect>
#include <QSize>

namespace quorvane {

// Space between the window's client edges and the viewer, pixels.
inline constexpr int kViewerMargin = 10;

// The viewer's rectangle when it is created, in the window's client coordinates: from
// (10, 10) to the work area's right and bottom edges less 10. It takes the work area's edges
// as they are, so it starts a little larger than the client area; the next resize fits it.
inline QRect ViewerRectAtCreation(const QRect& workArea) {
    const int right = workArea.x() + workArea.width() - kViewerMargin;
    const int bottom = workArea.y() + workArea.height() - kViewerMargin;
    return QRect(kViewerMargin, kViewerMargin, right - kViewerMargin, bottom - kViewerMargin);
}

// The viewer's rectangle for a client area: the client less the margin on every side.
inline QRect ViewerRectForClient(const QSize& client) {
    return QRect(kViewerMargin, kViewerMargin, client.width() - 2 * kViewerMargin,
                 client.height() - 2 * kViewerMargin);
}

} // namespace quorvane
