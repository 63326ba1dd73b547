/*
 * Gives each device a short title and adds the parent folder only where titles collide. Counting
 * finishes before any title is extended, so the first of two equal titles gets its folder as well
 * as the second.
 */
#include "device/device_titles.h"

#include <map>

#include "util/format_utils.h"

namespace lanternmoth {

namespace {

bool isTitlePathSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string deviceParentFolder(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && isTitlePathSeparator(path[end - 1]))  // "/media/ana/LANTERNMOTH/" too
        --end;
    while (end > 0 && !isTitlePathSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return path;
    // Keeps the separator for roots: "/LANTERNMOTH" has nameStart 1 and yields "/", and "E:\X" has
    // nameStart 3 and yields "E:\" rather than "E:".
    const std::size_t nameStart = end;
    while (end > 0 && isTitlePathSeparator(path[end - 1]))
        --end;
    // The root itself, or a drive's root ("E:\").
    if (end == 0 || path[end - 1] == ':')
        return path.substr(0, nameStart);
    return path.substr(0, end);
}

std::vector<std::string> deviceTitles(const std::vector<DeviceInfo>& devices) {
    std::vector<std::string> titles;
    std::map<std::string, int> uses;
    for (const DeviceInfo& device : devices) {
        titles.push_back(FormatUtils::displayNameForPath(device.name));
        ++uses[titles.back()];
    }
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // The count is looked up under the bare title, before this line's suffix changes it.
        if (uses[titles[i]] > 1)
            titles[i] += " \u2014 " + deviceParentFolder(devices[i].path);
    }
    return titles;
}

}  // namespace lanternmoth
