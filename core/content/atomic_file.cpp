#include "content/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/temporary_file.h"
#include "util/format_utils.h"

namespace lanternmoth {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The new file keeps the old one's permissions; a new file gets the usual ones.
void applyPermissions(int fd, const std::string& target) {
    struct stat old {};
    mode_t mode = 0644;
    if (::stat(target.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    ::fchmod(fd, mode);  // best effort: FAT drives have no permissions to keep
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;  // the rename has happened; a folder we cannot open cannot be synced
    ::fsync(fd);
    ::close(fd);
}

// A scene listed through a link is rewritten where the link points, so the link stays
// a link instead of being replaced by a copy.
std::string followFinalLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The writer replaces files, it never makes one: a target that is missing means its
// device (or folder) went away, and the path may now lead somewhere else, such as the
// empty mount point left behind by an unmounted drive on the computer's own disk.
void requireExistingTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        throw fileSystemError("Cannot replace file", path, errno);
}

// The temporary file takes the new content's size, in whole blocks, while the old file
// still holds its own until the rename: the file system must have that much free.
void requireRoomFor(std::string_view content, const std::string& folder, const std::string& target,
                    const FileReplaceSteps& steps) {
    requireRoomForFiles(folder, {content.size()}, "Cannot write file " + target, steps);
}

std::optional<FileReplaceSteps::Room> fileSystemRoom(const char* folder) {
    struct statvfs info {};
    if (::statvfs(folder, &info) != 0)
        return std::nullopt;
    const std::uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return FileReplaceSteps::Room{static_cast<std::uint64_t>(info.f_bavail) * block, block};
}

int systemRename(const char* from, const char* to) {
    return std::rename(from, to);
}

// Where the file system cannot refuse to replace (renameat2's flag is not supported),
// the name is asked first: the window between the question and the rename is the only
// one left, and no other program of this user writes scene files in it.
int systemRenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat info {};
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to);
}

// Writes `content` into a new temporary file beside `target` and flushes it; `finish`
// then puts it in place (it must call markRenamed on success).
template <typename Finish>
void writeBeside(const std::string& target, std::string_view content, const FileReplaceSteps& steps,
                 Finish finish) {
    // Leftovers of interrupted writes go first: they would otherwise pile up with every
    // crash or pulled drive until a small drive's folder has no room for a new file.
    if (steps.sweepLeftovers)
        removeLeftoverTemporaryFiles(folderOf(target));
    requireRoomFor(content, folderOf(target), target, steps);
    TemporaryFile temporary(target);
    applyPermissions(temporary.fd(), target);
    writeWholeOpenFile(temporary.fd(), content, target);
    if (::fsync(temporary.fd()) != 0)
        throw fileSystemError("Cannot flush file", target, errno);
    if (temporary.closeFile() != 0)
        throw fileSystemError("Cannot write file", target, errno);
    finish(temporary);
    syncFolder(folderOf(target));
}

}  // namespace

void requireRoomForFiles(const std::string& folder, const std::vector<std::size_t>& sizes,
                         const std::string& what, const FileReplaceSteps& steps) {
    requireRoomForFiles(steps.room ? steps.room(folder.c_str()) : std::nullopt, sizes, what);
}

void requireRoomForFiles(const std::optional<FileReplaceSteps::Room>& room,
                         const std::vector<std::size_t>& sizes, const std::string& what) {
    if (!room)
        return;
    const std::uint64_t block = std::max<std::uint64_t>(room->blockBytes, 1);
    std::uint64_t needed = 0;
    for (const std::size_t size : sizes)
        needed += (size + block - 1) / block * block;
    if (needed <= room->availableBytes)
        return;
    throw ContentError(what + ": No space left on device: " +
                       FormatUtils::formatBytes(static_cast<std::int64_t>(needed)) + " needed, " +
                       FormatUtils::formatBytes(static_cast<std::int64_t>(room->availableBytes)) +
                       " free");
}

const FileReplaceSteps& FileReplaceSteps::system() {
    static const FileReplaceSteps steps{systemRename, fileSystemRoom, systemRenameNoReplace};
    return steps;
}

namespace {

// Whether `step` holds `system` itself (a copy of system()'s step does; a test's own
// lambda does not).
template <typename Signature, typename Function>
bool holds(const std::function<Signature>& step, Function* system) {
    const auto* held = step.template target<Function*>();
    return held != nullptr && *held == system;
}

}  // namespace

bool FileReplaceSteps::renamesAsSystem() const {
    return holds(rename, systemRename);
}

bool FileReplaceSteps::renamesNoReplaceAsSystem() const {
    return !renameNoReplace || holds(renameNoReplace, systemRenameNoReplace);
}

bool FileReplaceSteps::measuresRoomAsSystem() const {
    return holds(room, fileSystemRoom);
}

void replaceFileAtomically(const std::string& requestedPath, std::string_view content,
                           const FileReplaceSteps& steps) {
    const std::string path = followFinalLink(requestedPath);
    requireExistingTarget(path);
    writeBeside(path, content, steps, [&](TemporaryFile& temporary) {
        // Asked again just before the rename: the drive may have gone while the file was
        // written (the temporary file then went with it, or was made where the drive was).
        requireExistingTarget(path);
        if (steps.rename(temporary.path().c_str(), path.c_str()) != 0)
            throw fileSystemError("Cannot replace file", path, errno);
        temporary.markRenamed();
    });
}

void createFileAtomically(const std::string& path, std::string_view content,
                          const FileReplaceSteps& steps) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0)
        throw fileSystemError("Cannot create file", path, EEXIST);
    writeBeside(path, content, steps, [&](TemporaryFile& temporary) {
        const auto& rename = steps.renameNoReplace ? steps.renameNoReplace : systemRenameNoReplace;
        if (rename(temporary.path().c_str(), path.c_str()) != 0)
            throw fileSystemError("Cannot create file", path, errno);
        temporary.markRenamed();
    });
}

}  // namespace lanternmoth
