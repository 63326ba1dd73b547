/*
 * Carries out single-entry operations in an open folder, passing its descriptor and a bare name to
 * the *at system calls, so the folder's path serves messages only. Names are expected to have gone
 * through pinnedEntryName first, since the other functions use them as given. Where a step in
 * FileReplaceSteps is not the system's own, it is called with a /proc/self/fd path instead.
 * Lookups and removals throw with the displayable path, while the renames return a result and
 * leave errno to the caller.
 */
#include "content/pinned_steps.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "content/content_error.h"

namespace lanternmoth {

std::string pinnedEntryName(const PinnedFolder& folder, std::string_view name, const char* what) {
    // The explicit length 2 keeps the NUL in the searched set; built from the bare literal, the
    // view would end at "/" and a name such as "a\0b" would pass.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        // Shown up to a NUL, which would cut the whole message short.
        throw fileSystemError(what, folder.pathOf(name.substr(0, name.find('\0'))), EINVAL);
    }
    return std::string(name);
}

std::optional<struct stat> pinnedEntry(const PinnedFolder& folder, const std::string& name) {
    struct stat info {};
    // Any failure of fstatat reads as no entry, not just ENOENT; requirePinnedRegularFile is the
    // variant that keeps the reason.
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

struct stat requirePinnedRegularFile(const PinnedFolder& folder, const std::string& name,
                                     const char* what) {
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // Saved before pathOf builds its string, which may change errno.
        const int error = errno;
        throw fileSystemError(what, folder.pathOf(name), error);
    }
    if (S_ISLNK(info.st_mode))
        throw fileSystemError(what, folder.pathOf(name), ENOENT);
    if (S_ISDIR(info.st_mode))
        throw fileSystemError(what, folder.pathOf(name), EISDIR);
    if (!S_ISREG(info.st_mode))
        throw ContentError(std::string(what) + " " + folder.pathOf(name) + ": not a regular file");
    return info;
}

std::string pinnedPathThroughHandle(const PinnedFolder& folder, const std::string& name) {
    // With descriptor 7, "a.json" gives "/proc/self/fd/7/a.json" and an empty name gives
    // "/proc/self/fd/7", the folder itself, as pinnedRoom needs.
    return "/proc/self/fd/" + std::to_string(folder.fd()) + (name.empty() ? "" : "/" + name);
}

std::optional<FileReplaceSteps::Room> pinnedRoom(const PinnedFolder& folder,
                                                 const FileReplaceSteps& steps) {
    if (steps.measuresRoomAsSystem()) {
        struct statvfs info {};
        if (::fstatvfs(folder.fd(), &info) != 0)
            return std::nullopt;
        // f_bavail counts in units of f_frsize, so 1000 free units of 4096 make 4096000 bytes;
        // f_bsize stands in when f_frsize is zero.
        const std::uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
        return FileReplaceSteps::Room{static_cast<std::uint64_t>(info.f_bavail) * block, block};
    }
    return steps.room ? steps.room(pinnedPathThroughHandle(folder).c_str()) : std::nullopt;
}

int renamePinned(const PinnedFolder& folder, const std::string& from, const std::string& to,
                 const FileReplaceSteps& steps) {
    if (steps.renamesAsSystem())
        return ::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str());
    return steps.rename(pinnedPathThroughHandle(folder, from).c_str(),
                        pinnedPathThroughHandle(folder, to).c_str());
}

// Where the file system cannot refuse to replace (renameat2's flag is not supported),
// the name is asked first: the window between the question and the rename is the only
// one left, and no other program of this user writes scene files in it.
int renamePinnedNoReplace(const PinnedFolder& folder, const std::string& from,
                          const std::string& to, const FileReplaceSteps& steps) {
    if (!steps.renamesNoReplaceAsSystem()) {
        return steps.renameNoReplace(pinnedPathThroughHandle(folder, from).c_str(),
                                     pinnedPathThroughHandle(folder, to).c_str());
    }
    if (::renameat2(folder.fd(), from.c_str(), folder.fd(), to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two mean the flag or the call is unsupported; any other error, EEXIST included, goes
    // back with errno untouched.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (pinnedEntry(folder, to)) {
        // The lookup succeeded and set no error, so errno is filled in to match what renameat2
        // reports for a taken name.
        errno = EEXIST;
        return -1;
    }
    return ::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str());
}

void removePinnedEntry(const PinnedFolder& folder, const std::string& name,
                       const std::function<int(const char* path)>& removeFile) {
    // unlinkat would remove a link itself without complaint, so the type is checked first.
    requirePinnedRegularFile(folder, name, "Cannot remove file");
    const int removed = removeFile ? removeFile(pinnedPathThroughHandle(folder, name).c_str())
                                   : ::unlinkat(folder.fd(), name.c_str(), 0);
    if (removed != 0) {
        const int error = errno;
        throw fileSystemError("Cannot remove file", folder.pathOf(name), error);
    }
}

void flushPinnedFolderAndAsk(const PinnedFolder& folder) {
    ::fsync(folder.fd());  // the change has happened; a failed flush cannot undo it
    folder.root().requirePresent();
}

}  // namespace lanternmoth
