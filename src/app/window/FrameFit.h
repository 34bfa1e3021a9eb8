#pragma once

#include <QRect>

namespace quorvane {

// Where the window's client area goes so that the window, frame included, lies inside the
// work area: the frame is shrunk to the work area's size where it is larger and moved in
// where it sticks out; the frame's own margins stay as they are. frame and client are the
// window's frame and client rectangles now, in screen coordinates.
QRect ClientRectInside(const QRect& frame, const QRect& client, const QRect& workArea);

} // namespace quorvane
