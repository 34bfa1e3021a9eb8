/*
 * Decides from three environment variables, read through the caller's lookup, whether a window has
 * somewhere to appear, and words the two messages for when it has not.
 */
#include "app/window/DisplayCheck.h"

namespace quorvane {
namespace {

constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
constexpr const char* kHeadlessAdvice = "; quorvane-build writes the papers without a window\n";

} // namespace

bool DisplayNamed(const EnvironmentLookup& lookup) {
    for (const char* name : kDisplayVariables) {
        const char* value = lookup(name);
        // The null test comes first, since an unset variable must not be dereferenced.
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

std::string NoDisplayText() {
    return std::string("quorvane: no display to show the window on (neither DISPLAY nor "
                       "WAYLAND_DISPLAY is set)") +
           kHeadlessAdvice;
}

std::string DisplayUnusableText(const EnvironmentLookup& lookup) {
    std::string named;
    for (const char* name : kDisplayVariables) {
        const char* value = lookup(name);
        if (value != nullptr && *value != '\0') {
            // With DISPLAY=:0 and QT_QPA_PLATFORM=vnc this gives "DISPLAY=:0,
            // QT_QPA_PLATFORM=vnc"; with none set it stays empty.
            named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
        }
    }
    return "quorvane: the window cannot be shown on the display named (" + named + ")" +
           kHeadlessAdvice;
}

} // namespace quorvane
