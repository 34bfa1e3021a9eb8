#include "app/window/DisplayCheck.h"

namespace quorvane {

bool DisplayNamed(const EnvironmentLookup& lookup) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = lookup(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

std::string NoDisplayText() {
    return "quorvane: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
           "set); quorvane-build writes the papers without a window\n";
}

} // namespace quorvane
