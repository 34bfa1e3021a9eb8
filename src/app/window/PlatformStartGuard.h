#pragma once

// Qt's start on a display that is named but cannot be had (an X server that is not running, a
// platform plugin that is missing) ends in Qt's fatal message and an abort, with advice to
// reinstall. While a guard lives, Qt's messages are held back: a fatal one is replaced by one
// line of ours and exit status kExitNoDisplay; the others are passed on when the guard ends.

#include <QtGlobal>

namespace quorvane {

class PlatformStartGuard {
public:
    PlatformStartGuard();
    // Passes the messages held back on to the handler there was before, in their order.
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

private:
    QtMessageHandler previous;
};

} // namespace quorvane
