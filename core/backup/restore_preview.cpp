/*
 * Checks a backup against the device's room, reads it and plans the restore, in that order. The
 * first check uses the sizes in the archive listing; planRestore repeats it with the bytes really
 * read, leaving out unchanged files.
 */
#include "backup/restore_preview.h"

#include <sys/stat.h>

#include "content/device_paths.h"
#include "util/format_utils.h"

namespace lanternmoth {

namespace {

// A name without a slash belongs in the device's root; otherwise the part before the first slash
// is the scenes folder and the rest the file name. Refused paths, missing files and non-files give
// 0, so they add no room.
std::uint64_t sizeOnDevice(const std::string& devicePath, const std::string& archivePath) {
    const std::size_t slash = archivePath.find('/');
    std::optional<std::string> path;
    if (slash == std::string::npos) {
        path = devicePath + "/" + archivePath;
    } else if (const auto folder = scenesDirectoryPath(devicePath, archivePath.substr(0, slash))) {
        path = sceneFilePath(*folder, archivePath.substr(slash + 1));
    }
    struct stat info {};
    if (!path || ::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

RestorePreview previewRestore(const std::string& devicePath, const std::string& archivePath,
                              const FileReplaceSteps& steps) {
    const std::vector<BackupEntry> listing = listBackupArchive(archivePath);
    if (steps.room) {
        if (const auto room = steps.room(devicePath.c_str())) {
            std::uint64_t declared = 0, replaceable = 0;
            for (const BackupEntry& entry : listing) {
                if (entry.path == kBackupManifestName)
                    continue;  // read, never written
                declared += entry.size;
                // A 400-byte entry over a 300-byte file needs 100 more bytes of free space;
                // identical files count on both sides too.
                replaceable += sizeOnDevice(devicePath, entry.path);
            }
            if (declared > room->availableBytes + replaceable)
                throw BackupProblem(
                    "The device has not room enough for this backup: " +
                    FormatUtils::formatBytes(static_cast<std::int64_t>(declared)) + " in it, " +
                    FormatUtils::formatBytes(
                        static_cast<std::int64_t>(room->availableBytes + replaceable)) +
                    " free (counting the files it replaces); nothing was restored.");
        }
    }
    RestorePreview preview;
    // Passing the same listing on ties the reading to the entries whose sizes were just checked.
    preview.backup = readBackupArchive(archivePath, listing);
    preview.plan = planRestore(devicePath, preview.backup, steps);
    return preview;
}

}  // namespace lanternmoth
