// Where a device keeps its scenes: the playlist at its root names the scenes folder, and
// every file directly in that folder is a candidate scene.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/showcard.h"

namespace lanternmoth {

struct ScenesLocation {
    Showcard showcard;
    // The scenes folder's path; absent when the playlist names a folder off the device.
    // Whether the folder exists is for the operation to test.
    std::optional<std::string> scenesDirectory;
};

// The playlist's name at the device's root.
inline constexpr std::string_view kPlaylistFileName = "showcard.json";

// device path + "/showcard.json".
std::string playlistPath(const std::string& devicePath);

// Whether the device has a playlist: a file at playlistPath that, when it is a link,
// leads to a file on the device. A link off the device counts as no playlist, so that a
// crafted device cannot make the app read the user's own files.
bool isPlaylistOnDevice(const std::string& devicePath);

// Reads the playlist and locates the scenes folder. Nothing when the device has no
// playlist (isPlaylistOnDevice); throws ContentError when the playlist cannot be read or
// decoded.
std::optional<ScenesLocation> locateScenesDirectory(const std::string& devicePath);

// The file names of the folder's direct entries that are regular files (links
// followed), in listing order, each the entry's own whole name. Skipped: folders, pipes,
// sockets and device nodes, links that lead off the device and the safe writer's temporary
// files. Throws ContentError when the folder cannot be listed.
std::vector<std::string> listSceneFiles(const std::string& devicePath,
                                        const std::string& scenesDirectory);

bool isExistingFile(const std::string& path);
bool isExistingDirectory(const std::string& path);

}  // namespace lanternmoth
