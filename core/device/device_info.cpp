/*
 * Names a device from its path and renders a device as text; fromPath leaves both counts at 0.
 */
#include "device/device_info.h"

#include "util/format_utils.h"

namespace lanternmoth {

DeviceInfo DeviceInfo::fromPath(const std::string& path) {
    // Exactly two characters are needed, so "E:\" goes to displayNameForPath instead.
    if (path.size() == 2 && path[1] == ':')
        return DeviceInfo{path, path + " LANTERNMOTH"};
    return DeviceInfo{path, FormatUtils::displayNameForPath(path)};
}

std::string DeviceInfo::toString() const {
    return "DeviceInfo(path: " + path + ", name: " + name + ", files: " + std::to_string(files) +
           ", dirs: " + std::to_string(dirs) + ")";
}

}  // namespace lanternmoth
