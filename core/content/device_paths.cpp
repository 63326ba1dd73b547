/*
 * Builds paths from names the device supplies and returns nothing when a name fails a check. A
 * scenes folder name is first judged as text, then the joined path is resolved on disk and
 * compared with the resolved root. A scene file name is judged as text alone.
 */
#include "content/device_paths.h"

#include <filesystem>
#include <system_error>

namespace lanternmoth {

namespace fs = std::filesystem;

namespace {

// Compares whole components, not characters, so /media/dev does not contain /media/dev2.
bool isWithin(const fs::path& root, const fs::path& candidate) {
    auto rootIt = root.begin();
    auto candidateIt = candidate.begin();
    for (; rootIt != root.end(); ++rootIt, ++candidateIt) {
        if (rootIt->empty())
            continue;  // a trailing separator in the root
        if (candidateIt == candidate.end() || *rootIt != *candidateIt)
            return false;
    }
    return true;
}

// The running depth may not drop below zero at any point: "a/../b" goes 1, 0, 1 and passes, while
// "a/../../b" reaches -1 and is refused.
bool climbsOut(std::string_view relative) {
    int depth = 0;
    for (const fs::path& part : fs::path(std::string(relative))) {
        if (part == "..") {
            if (--depth < 0)
                return true;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return false;
}

}  // namespace

bool resolvesInsideDevice(const std::string& devicePath, const std::string& path) {
    std::error_code error;
    // The root must exist for canonical to succeed; a device that is gone counts as outside.
    const fs::path root = fs::canonical(devicePath, error);
    if (error)
        return false;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false;
    return isWithin(root, resolved);
}

std::optional<std::string> scenesDirectoryPath(const std::string& devicePath,
                                               std::string_view scenesName) {
    // A NUL would cut the path short where the system reads it, after the checks.
    if (scenesName.starts_with('/') || scenesName.find('\0') != std::string_view::npos ||
        climbsOut(scenesName)) {
        return std::nullopt;
    }
    std::string path = devicePath + "/" + std::string(scenesName);
    if (!resolvesInsideDevice(devicePath, path))
        return std::nullopt;
    return path;
}

std::optional<std::string> sceneFilePath(const std::string& scenesDirectory,
                                         std::string_view fileName) {
    // The explicit length 3 keeps the NUL in the searched set; without it the view would end
    // before that character.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return std::nullopt;
    }
    return scenesDirectory + "/" + std::string(fileName);
}

}  // namespace lanternmoth
