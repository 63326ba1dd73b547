// Paths built from what the device says (the playlist's scenes folder, a scene's file
// name) must stay on the device, or a crafted playlist could make the app read and
// rewrite the user's own files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanternmoth {

// Whether `path`, with every link resolved, lies inside the device root (or is it).
// A path that does not exist is judged by its nearest existing parent.
bool resolvesInsideDevice(const std::string& devicePath, const std::string& path);

// device path + "/" + `scenesName`, or nothing when the name is absolute, climbs out with
// "..", holds a NUL, or resolves (through links) outside the device.
std::optional<std::string> scenesDirectoryPath(const std::string& devicePath,
                                               std::string_view scenesName);

// scenes directory + "/" + `fileName`, or nothing when the name is not a plain file name
// (empty, ".", "..", or holding a "/", a "\" or a NUL).
std::optional<std::string> sceneFilePath(const std::string& scenesDirectory,
                                         std::string_view fileName);

}  // namespace lanternmoth
