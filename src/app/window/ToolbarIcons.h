#pragma once

#include <QIcon>

namespace quorvane {

// The desktop theme's icon of that freedesktop name, or, where the theme has none (a bare
// system has no theme at all), the program's own drawing of it. Names without a drawing of
// their own get a plain dot, so no button is ever left without an icon.
QIcon ToolbarIcon(const char* themeName);

// The program's own drawing of the icon, every toolbar size.
QIcon FallbackToolbarIcon(const char* themeName);

} // namespace quorvane
