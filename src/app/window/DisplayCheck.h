#pragma once

// Whether the window program has anywhere to show its window, found out before Qt starts:
// Qt, finding no display, aborts with advice to reinstall, which sends the user the wrong way.

#include <functional>
#include <string>

namespace quorvane {

// Exit status of the window program started with no display, or with one Qt cannot start on;
// nothing has been written.
inline constexpr int kExitNoDisplay = 3;

// Looks an environment variable up by name: nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Whether the environment names somewhere to show a window: an X display (DISPLAY), a Wayland
// display (WAYLAND_DISPLAY), or a Qt platform chosen outright (QT_QPA_PLATFORM: offscreen, vnc,
// ...), which Qt is then left to judge. A variable set to the empty text counts as unset.
bool DisplayNamed(const EnvironmentLookup& lookup);

// The one line (with its line break) telling that there is no display, and naming the program
// that writes the papers without one.
std::string NoDisplayText();

// The one line (with its line break) telling that Qt could not start on the display the
// environment names (each of the three variables that is set, with its value), and naming the
// program that writes the papers without one.
std::string DisplayUnusableText(const EnvironmentLookup& lookup);

} // namespace quorvane
