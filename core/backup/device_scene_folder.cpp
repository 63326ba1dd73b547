/*
 * Lists, reads and digests a folder's entries by name relative to a folder that is already open.
 * Listing throws when the folder cannot be opened, while the two readers answer nothing on failure
 * and leave the caller to find out whether the device is still there. entryKind looks at one name
 * afresh, so a caller can check it just before changing it.
 */
#include "backup/device_scene_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "backup/restore_journal.h"
#include "backup/sha256.h"
#include "content/temporary_file.h"

namespace lanternmoth {

std::vector<DeviceSceneFile> listSceneFolder(const DeviceFolder& folder) {
    std::vector<DeviceSceneFile> files;
    // A descriptor of its own, because closedir closes the one given to fdopendir and folder.fd()
    // must stay open.
    const int listFd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        throw fileSystemError("Cannot list folder", folder.path(), errno);
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(listFd);
        throw fileSystemError("Cannot list folder", folder.path(), error);
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || isTemporaryFileName(name) ||
            isRestoreTemporaryName(name))
            continue;
        struct stat info {};
        // An entry removed since readdir gave its name fails here and is skipped.
        if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            files.push_back(
                {name, static_cast<std::uint64_t>(info.st_size), S_ISREG(info.st_mode)});
    }
    ::closedir(dir);
    return files;
}

std::optional<std::string> readFolderFile(const PinnedFolder& folder, const std::string& name) {
    try {
        return readPinnedFile(folder, name);
    } catch (const ContentError&) {
        return std::nullopt;  // the caller that needs the device asks for it itself
    }
}

std::optional<DigestedFile> digestFolderFile(const DeviceFolder& folder, const std::string& name,
                                             std::uint64_t keepUpTo) {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait; fstat then turns it away.
    const int fd =
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<DigestedFile> digested;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Sha256 digest;
        std::string kept;
        const bool keep = static_cast<std::uint64_t>(info.st_size) <= keepUpTo;
        char buffer[64 * 1024];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            const std::string_view piece(buffer, static_cast<std::size_t>(got));
            digest.add(piece);
            // The file may grow while it is read: with keepUpTo 100, a size of 80 and a single
            // read of 120, nothing is kept, yet the digest covers all 120.
            if (keep && kept.size() + piece.size() <= keepUpTo)
                kept.append(piece);
        }
        // A failed read leaves -1 here, so a digest of part of a file is never returned.
        if (got == 0) {
            digested = DigestedFile{digest.hex(), std::nullopt};
            if (keep && kept.size() == static_cast<std::size_t>(info.st_size))
                digested->bytes = std::move(kept);
        }
    }
    ::close(fd);
    return digested;
}

EntryKind entryKind(int folderFd, const std::string& name) {
    struct stat info {};
    // Only ENOENT counts as Missing, so an entry that cannot be examined is not taken for a free
    // name.
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

}  // namespace lanternmoth
