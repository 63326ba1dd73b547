/*
 * Checks the archive's listing against the device's room, then reads the archive and plans the
 * restore. The first check is lenient, as it counts the space of files to be replaced as free, but
 * it refuses a far too large backup before its contents are read. planRestore then checks again
 * with only the files to be written, in whole blocks.
 */
#include "backup/restore_preview.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "content/device_root.h"
#include "util/format_utils.h"

namespace lanternmoth {

namespace {

// The size of the device's file an archive path would replace; 0 when there is none (or a
// link, which the plan refuses). The scenes folder is opened once for every entry.
class SizesOnDevice {
public:
    explicit SizesOnDevice(const DeviceRoot& root) : _root(root) {}
    std::uint64_t of(const std::string& archivePath) {
        // In scenes/sunrise.json the part before the slash is the folder to open; a path without a
        // slash is looked up in the root.
        const std::size_t slash = archivePath.find('/');
        int folderFd = _root.fd();
        if (slash != std::string::npos) {
            const std::string folder = archivePath.substr(0, slash);
            if (folder != _folderName) {
                // Remembered even when the folder does not open, so a missing one is not tried
                // again for each entry.
                _folderName = folder;
                _folder = _root.openFolder(folder);
            }
            if (!_folder)
                return 0;
            folderFd = _folder->fd();
        }
        const std::string name =
            slash == std::string::npos ? archivePath : archivePath.substr(slash + 1);
        struct stat info {};
        return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(info.st_mode)
                   ? static_cast<std::uint64_t>(info.st_size)
                   : 0;
    }

private:
    const DeviceRoot& _root;
    std::string _folderName;
    std::optional<DeviceFolder> _folder;
};

}  // namespace

RestorePreview previewRestore(const std::string& devicePath, const std::string& archivePath,
                              const FileReplaceSteps& steps) {
    const std::vector<BackupEntry> listing = listBackupArchive(archivePath);
    if (steps.room) {
        const DeviceRoot root(devicePath);
        SizesOnDevice sizes(root);
        if (const auto room = steps.room(devicePath.c_str())) {
            std::uint64_t declared = 0, replaceable = 0;
            for (const BackupEntry& entry : listing) {
                if (entry.path == kBackupManifestName)
                    continue;  // read, never written
                declared += entry.size;
                replaceable += sizes.of(entry.path);
            }
            // With 80 bytes declared, 50 free and 40 replaceable, 80 is not over 90 and passes
            // here; the plan may still refuse it, since old and new files must fit together.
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
    preview.backup = readBackupArchive(archivePath, listing);
    preview.plan = planRestore(devicePath, preview.backup, steps);
    return preview;
}

}  // namespace lanternmoth
