#pragma once

#include <QIcon>

namespace quorvane {

// The application icon from the hicolor PNGs built into the program, every size found;
// the desktop theme's "quorvane" icon when none were built in (may be a null icon).
QIcon LoadApplicationIcon();

} // namespace quorvane
