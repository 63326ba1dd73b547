/*
 * Finds a device's scenes on disk without opening a scene file: the device root gives the
 * playlist, the playlist gives the scenes folder, and the folder gives the names of its regular
 * files. A playlist or folder entry that is a link counts only when it resolves inside the device.
 * Nothing is kept between calls, so each one looks at the disk afresh.
 */
#include "content/scene_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_file.h"
#include "content/scene_identity.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace fs = std::filesystem;

std::string playlistPath(const std::string& devicePath) {
    return devicePath + "/showcard.json";
}

bool isPlaylistOnDevice(const std::string& devicePath) {
    const std::string playlist = playlistPath(devicePath);
    return isExistingFile(playlist) && resolvesInsideDevice(devicePath, playlist);
}

std::optional<ScenesLocation> locateScenesDirectory(const std::string& devicePath) {
    const std::string playlist = playlistPath(devicePath);
    if (!isPlaylistOnDevice(devicePath))
        return std::nullopt;
    Showcard showcard = Showcard::fromJson(readJsonFile(playlist));
    // Must come before the return, which moves `showcard` away.
    auto directory = scenesDirectoryPath(devicePath, showcard.scenes());
    return ScenesLocation{std::move(showcard), std::move(directory)};
}

std::vector<std::string> listSceneFiles(const std::string& devicePath,
                                        const std::string& scenesDirectory) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(scenesDirectory, error);
    if (error) {
        throw ContentError("Cannot list folder " + scenesDirectory + ": " + error.message());
    }
    // A failed increment sets `error` and turns `it` into the end iterator, so the loop just
    // stops; the test after it keeps a partial list from passing as a whole one.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string path = entry.path().string();
        // A safe write's temporary file is never a scene, not even one left by a crash.
        if (isTemporaryFileName(entry.path().filename().native()) ||
            isRestoreTemporaryName(entry.path().filename().native()))
            continue;
        // Separate from `error`, so one entry whose status cannot be read is skipped without
        // failing the listing.
        std::error_code statusError;
        // Regular files only: a pipe or device node would block or mislead a reader.
        if (!entry.is_regular_file(statusError))
            continue;
        if (entry.is_symlink(statusError) && !resolvesInsideDevice(devicePath, path))
            continue;
        // Every file under its own name, a backslash in it included.
        names.push_back(sceneFileName(path));
    }
    if (error) {
        throw ContentError("Cannot list folder " + scenesDirectory + ": " + error.message());
    }
    return names;
}

bool isExistingFile(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a file counts and a dangling one does not; `st_mode` is
    // read only once stat has succeeded.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isExistingDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace lanternmoth
