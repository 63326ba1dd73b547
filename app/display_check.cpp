#include "display_check.h"

#include <cstdlib>

namespace lanternmoth {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::string missingDisplayExplanation() {
    // An explicit platform choice (offscreen, xcb on a remote display...) is the user's call.
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return {};
    return "LanternMoth needs a display to show its window, and this machine has none "
           "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "To run it on a virtual display, install xvfb and start it with:\n"
           "    xvfb-run -a -s \"-screen 0 1280x800x24\" build/dev/app/lanternmoth\n";
}

}  // namespace lanternmoth
