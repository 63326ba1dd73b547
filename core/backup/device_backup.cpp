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
#include "backup/restore_journal.h"
#include "backup/sha256.h"
#include "backup/zip_writer.h"
#include "content/content_error.h"
#include "content/device_root.h"
#include "content/json_file.h"
#include "content/scene_scan.h"
#include "content/temporary_file.h"
#include "util/utf8.h"

namespace lanternmoth {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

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

// The device's files as they are read, one after another, in a hidden file beside the
// archive: what a file's read gave before it failed is cut off again.
class Spool {
public:
    struct Piece {
        std::string path;  // in the archive
        off_t at = 0;
        std::uint64_t size = 0;
        std::string sha256;
    };

    // An unnamed file in the archive's folder: a backup killed half-way leaves nothing of
    // it behind, however much of the device it held.
    explicit Spool(const std::string& archivePath) : _target(archivePath) {
        const std::size_t slash = archivePath.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : archivePath.substr(0, slash);
        _fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (_fd < 0) {
            // A file system without unnamed files: a named one, unlinked at once.
            TemporaryFile named(archivePath);
            _fd = ::dup(named.fd());
            ::unlink(named.path().c_str());
            named.markRenamed();
        }
        if (_fd < 0)
            throw fileSystemError("Cannot write the backup", archivePath, errno);
    }
    ~Spool() { ::close(_fd); }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // Copies the regular file `name` of the folder to the end of the spool. Answers why it
    // was not copied ("could not be read: …"; the spool is as before), or empty.
    std::string take(int folderFd, const std::string& name, const std::string& path,
                     const BackupSeams& seams) {
        const int fd =
            ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno == ELOOP ? "is a link" : unreadable(errno);
        std::string why;
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            why = unreadable(errno);
        else if (!S_ISREG(info.st_mode))
            why = "is not a regular file";  // swapped for another kind since it was listed
        Piece piece{path, _end, 0, {}};
        Sha256 digest;
        char buffer[kPiece];
        while (why.empty()) {
            const ssize_t got = seams.read ? seams.read(name, fd, buffer, sizeof buffer)
                                           : ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                why = unreadable(errno);
                break;
            }
            if (got == 0)
                break;
            append(std::string_view(buffer, static_cast<std::size_t>(got)));
            digest.add(std::string_view(buffer, static_cast<std::size_t>(got)));
            piece.size += static_cast<std::uint64_t>(got);
        }
        ::close(fd);
        if (!why.empty()) {
            if (::ftruncate(_fd, _end) != 0 || ::lseek(_fd, _end, SEEK_SET) < 0)
                throw fileSystemError("Cannot write the backup", _target, errno);
            return why;
        }
        piece.sha256 = digest.hex();
        _end += static_cast<off_t>(piece.size);
        _pieces.push_back(std::move(piece));
        return {};
    }

    const std::vector<Piece>& pieces() const { return _pieces; }

    // Hands the piece's bytes to `zip` as one entry.
    void copyTo(const Piece& piece, ZipWriter& zip) const {
        zip.begin(piece.path, piece.size);
        readBack(piece, [&](std::string_view bytes) { zip.write(bytes); });
    }

    // The piece's bytes held whole (a small one only).
    std::string bytesOf(const Piece& piece) const {
        std::string bytes;
        readBack(piece, [&](std::string_view read) { bytes.append(read); });
        return bytes;
    }

private:
    template <typename Take>
    void readBack(const Piece& piece, Take take) const {
        char buffer[kPiece];
        std::uint64_t done = 0;
        while (done < piece.size) {
            const std::size_t room =
                static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, piece.size - done));
            const ssize_t got = ::pread(_fd, buffer, room, piece.at + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw fileSystemError("Cannot write the backup", _target, got < 0 ? errno : EIO);
            take(std::string_view(buffer, static_cast<std::size_t>(got)));
            done += static_cast<std::uint64_t>(got);
        }
    }

    void append(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(_fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw fileSystemError("Cannot write the backup", _target, errno);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    int _fd = -1;
    std::string _target;
    off_t _end = 0;
    std::vector<Piece> _pieces;
};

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
    Spool spool(archivePath);
    if (const std::string failed = spool.take(root.fd(), playlistName, playlistName, seams);
        !failed.empty()) {
        root.requirePresent();
        throw BackupProblem("The device's playlist (showcard.json) " + failed +
                            "; nothing was backed up.");
    }
    // The scenes folder is the one the app shows for the playlist just read: its own, or
    // for one that cannot be decoded (or read, being too large), the one it still names or
    // else the usual one.
    const Spool::Piece& playlistPiece = spool.pieces().front();
    const std::string scenesName = scenesNameOfPlaylist(
        playlistPiece.size <= kMaxFileBytes ? std::optional(spool.bytesOf(playlistPiece))
                                            : std::nullopt);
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
    for (const Spool::Piece& piece : spool.pieces()) {
        manifest.files.push_back({piece.path, piece.size, piece.sha256});
        summary.bytes += piece.size;
    }
    summary.sceneFiles = spool.pieces().size() - 1;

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
    ZipWriter zip(temporary.fd(), archivePath);
    // The manifest first, so a reader meets what to check against before the files.
    zip.add(std::string(kBackupManifestName), manifest.toText());
    for (const Spool::Piece& piece : spool.pieces())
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
