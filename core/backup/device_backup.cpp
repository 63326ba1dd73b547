#include "backup/device_backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "backup/backup_format.h"
#include "backup/backup_spool.h"
#include "backup/restore_journal.h"
#include "backup/zip_writer.h"
#include "content/content_error.h"
#include "content/device_root.h"
#include "content/json_file.h"
#include "content/scene_scan.h"
#include "content/temporary_file.h"
#include "util/utf8.h"

namespace lanternmoth {

namespace {

// Why a backup cannot hold the scene file under its own name, or empty. The archive
// separates folders with "/" and is read back refusing a backslash (where a path is split
// at one, the file would come back as another), and the manifest, JSON, holds only UTF-8.
std::string whyNameCannotBeBackedUp(const std::string& name) {
    if (name.find('\\') != std::string::npos)
        return "its name holds a backslash (\\), which a backup cannot hold";
    if (!isValidUtf8(name))
        return "its name is not UTF-8 text, which a backup cannot hold";
    if (!isPlainFileName(name))
        return "its name is not a plain file name";
    return {};
}

// What an entry of a folder is, not following a link.
enum class BackupEntryKind { File, Missing, Link, Folder, Other, Unreadable };

BackupEntryKind entryKindOf(int folderFd, const std::string& name, int& error) {
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return error == ENOENT ? BackupEntryKind::Missing : BackupEntryKind::Unreadable;
    }
    if (S_ISREG(info.st_mode))
        return BackupEntryKind::File;
    if (S_ISLNK(info.st_mode))
        return BackupEntryKind::Link;
    return S_ISDIR(info.st_mode) ? BackupEntryKind::Folder : BackupEntryKind::Other;
}

std::string unreadable(int error) {
    return std::string("could not be read: ") + std::strerror(error);
}

// Why an entry is left out of the backup, as what is said of it ("is a link").
std::string whyLeftOut(BackupEntryKind kind, int error) {
    switch (kind) {
        case BackupEntryKind::Link:
            return "is a link";
        case BackupEntryKind::Folder:
            return "is a folder";
        case BackupEntryKind::Other:
            return "is not a regular file";
        case BackupEntryKind::Missing:
            return "was removed during the backup";
        default:
            return unreadable(error);
    }
}

// The scenes folder's entries, the app's own temporary files left out.
std::vector<std::string> listFolder(const DeviceFolder& folder) {
    const int listFd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (dir == nullptr) {
        const int error = errno;
        if (listFd >= 0)
            ::close(listFd);
        throw BackupProblem(std::string("Cannot list the scenes folder: ") +
                            fileSystemError("Cannot list folder", folder.path(), error).what());
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && !isTemporaryFileName(name) &&
            !isRestoreTemporaryName(name))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Makes the rename itself last through a power loss. It is best effort: the archive is already in
// place, so a folder that cannot be opened or flushed is passed over.
void flushFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string backupTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

BackupSummary writeDeviceBackup(const std::string& devicePath, const std::string& archivePath,
                                const BackupStamp& stamp, const BackupSeams& seams) {
    const DeviceRoot root(devicePath);
    const std::string playlistName(kBackupPlaylistName);
    int error = 0;
    const BackupEntryKind playlist = entryKindOf(root.fd(), playlistName, error);
    if (playlist == BackupEntryKind::Missing)
        throw BackupProblem("There is no playlist (showcard.json) on the device to back up.");
    if (playlist != BackupEntryKind::File)
        throw BackupProblem("The device's playlist (showcard.json) " + whyLeftOut(playlist, error) +
                            "; nothing was backed up.");
    BackupSummary summary;
    BackupSpool spool(archivePath);
    std::optional<std::string> playlistBytes;
    if (const std::string failed =
            spool.take(root.fd(), playlistName, playlistName, seams, &playlistBytes, kMaxFileBytes);
        !failed.empty()) {
        root.requirePresent();
        throw BackupProblem("The device's playlist (showcard.json) " + failed +
                            "; nothing was backed up.");
    }
    // A restore refuses a larger playlist (it holds it whole), so a backup holding one could
    // never be restored: it is refused now, while the device's files are still there.
    if (spool.pieces().front().sums.size > kBackupMaxFileBytes)
        throw BackupProblem("The device's playlist (showcard.json) is larger than " +
                            std::to_string(kBackupMaxFileBytes / (1024 * 1024)) +
                            " MB, more than a playlist can be; nothing was backed up.");
    // The scenes folder is the one the app shows for the playlist just read: its own, or
    // for one that cannot be decoded, the one it still names or else the usual one.
    const std::string scenesName = scenesNameOfPlaylist(playlistBytes);
    if (!isPlainFileName(scenesName) || scenesName == kBackupManifestName ||
        scenesName == kBackupPlaylistName)
        throw BackupProblem(
            "The scenes folder \"" + scenesName +
            "\" is not a folder at the top of the device, so it cannot be backed up.");
    const std::optional<DeviceFolder> folder = root.openFolder(scenesName);
    if (!folder) {
        // No scenes folder backs up the playlist alone; a link or file in its place is named.
        if (const BackupEntryKind kind = entryKindOf(root.fd(), scenesName, error);
            kind != BackupEntryKind::Missing)
            summary.leftOut.push_back({scenesName, whyLeftOut(kind, error)});
    }
    const std::vector<std::string> names =
        folder ? listFolder(*folder) : std::vector<std::string>{};
    if (names.size() > kBackupMaxFiles)
        throw BackupProblem("The scenes folder holds more than " + std::to_string(kBackupMaxFiles) +
                            " files, more than a backup can hold.");
    for (const std::string& name : names) {
        // Never merged with another or left out: the backup is refused, naming the file.
        if (const std::string problem = whyNameCannotBeBackedUp(name); !problem.empty())
            throw BackupProblem("The scene file " + name + " cannot be backed up: " + problem +
                                ".");
        const BackupEntryKind kind = entryKindOf(folder->fd(), name, error);
        const std::string left =
            kind == BackupEntryKind::File
                ? spool.take(folder->fd(), name, scenesName + "/" + name, seams)
                : whyLeftOut(kind, error);
        if (!left.empty()) {
            // A device that went away fails every read: that is its removal, not the files'.
            root.requirePresent();
            summary.leftOut.push_back({name, left});
        }
    }
    root.requirePresent();

    BackupManifest manifest{stamp.appVersion, stamp.created, scenesName, {}};
    for (const BackupSpool::Piece& piece : spool.pieces()) {
        manifest.files.push_back({piece.path, piece.sums.size, piece.sha256});
        summary.bytes += piece.sums.size;
    }
    summary.sceneFiles = spool.pieces().size() - 1;
    // A restore refuses a manifest larger than a playlist can be, as it does the playlist.
    const std::string manifestText = manifest.toText();
    if (manifestText.size() > kBackupMaxFileBytes)
        throw BackupProblem(
            "The scene files' names are too long for one backup to list them all (in more than " +
            std::to_string(kBackupMaxFileBytes / (1024 * 1024)) + " MB); nothing was backed up.");

    // What backups to this archive killed before their rename left behind goes first.
    {
        const std::size_t slash = archivePath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? "." : archivePath.substr(0, slash + 1);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            removeLeftoverTemporaryFilesIn(folderFd, archivePath.substr(slash + 1));
            ::close(folderFd);
        }
    }
    TemporaryFile temporary(archivePath);
    ZipWriter zip(temporary.fd(), archivePath, std::time(nullptr));
    // The manifest first, so a reader meets what to check against before the files.
    zip.add(std::string(kBackupManifestName), manifestText, spool.deflate());
    for (const BackupSpool::Piece& piece : spool.pieces())
        spool.copyTo(piece, zip);
    zip.close();
    if (::fsync(temporary.fd()) != 0)
        throw fileSystemError("Cannot write the backup", archivePath, errno);
    if (temporary.closeFile() != 0)
        throw fileSystemError("Cannot write the backup", archivePath, errno);
    if (::rename(temporary.path().c_str(), archivePath.c_str()) != 0)
        throw fileSystemError("Cannot write the backup", archivePath, errno);
    temporary.markRenamed();
    flushFolderOf(archivePath);
    return summary;
}

}  // namespace lanternmoth
