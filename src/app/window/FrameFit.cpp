/*
 * Shrinks first and moves second, on the whole frame, and only then takes the frame's margins off
 * to get the client area.
 */
#include "app/window/FrameFit.h"

#include <QMargins>

#include <algorithm>

namespace quorvane {

QRect ClientRectInside(const QRect& frame, const QRect& client, const QRect& workArea) {
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    // Bounding the size first keeps the upper limits below from falling under the lower ones, as
    // std::clamp requires.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(workArea.size()));
    fitted.moveLeft(std::clamp(fitted.left(), workArea.left(),
                               workArea.left() + workArea.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), workArea.top(),
                              workArea.top() + workArea.height() - fitted.height()));
    return fitted.marginsRemoved(margins);
}

} // namespace quorvane
