#include "content/pinned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace {

// A name that is not one entry of the folder could reach another folder.
std::string plainName(const PinnedFolder& folder, std::string_view name, const char* what) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        // Shown up to a NUL, which would cut the whole message short.
        throw fileSystemError(what, folder.pathOf(name.substr(0, name.find('\0'))), EINVAL);
    }
    return std::string(name);
}

// The entry itself, a link not followed; nothing when there is none.
std::optional<struct stat> entryOf(const PinnedFolder& folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

// The regular file `name` of the folder. A link is refused like a missing file: where it
// leads is not this folder's business, and may well be off the device.
struct stat requireRegularFile(const PinnedFolder& folder, const std::string& name,
                               const char* what) {
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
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

// What a test's own step is handed: a path that leads through the folder's handle, so a
// step that passes it on to the system still stays in the folder.
std::string pathThroughHandle(const PinnedFolder& folder, const std::string& name = {}) {
    return "/proc/self/fd/" + std::to_string(folder.fd()) + (name.empty() ? "" : "/" + name);
}

std::optional<FileReplaceSteps::Room> roomOf(const PinnedFolder& folder,
                                             const FileReplaceSteps& steps) {
    if (steps.measuresRoomAsSystem()) {
        struct statvfs info {};
        if (::fstatvfs(folder.fd(), &info) != 0)
            return std::nullopt;
        const std::uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
        return FileReplaceSteps::Room{static_cast<std::uint64_t>(info.f_bavail) * block, block};
    }
    return steps.room ? steps.room(pathThroughHandle(folder).c_str()) : std::nullopt;
}

int renameIn(const PinnedFolder& folder, const std::string& from, const std::string& to,
             const FileReplaceSteps& steps) {
    if (steps.renamesAsSystem())
        return ::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str());
    return steps.rename(pathThroughHandle(folder, from).c_str(),
                        pathThroughHandle(folder, to).c_str());
}

// Where the file system cannot refuse to replace (renameat2's flag is not supported),
// the name is asked first: the window between the question and the rename is the only
// one left, and no other program of this user writes scene files in it.
int renameNoReplaceIn(const PinnedFolder& folder, const std::string& from, const std::string& to,
                      const FileReplaceSteps& steps) {
    if (!steps.renamesNoReplaceAsSystem()) {
        return steps.renameNoReplace(pathThroughHandle(folder, from).c_str(),
                                     pathThroughHandle(folder, to).c_str());
    }
    if (::renameat2(folder.fd(), from.c_str(), folder.fd(), to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (entryOf(folder, to)) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str());
}

// Writes `content` into a new temporary file of the folder with the permissions `mode`
// and flushes it; once the device is known to be still there, `putInPlace` renames it
// (answering the rename's result, errno set on failure); then the folder is flushed.
template <typename PutInPlace>
void writeInFolder(const PinnedFolder& folder, const std::string& name, std::string_view content,
                   mode_t mode, const FileReplaceSteps& steps, const char* placing,
                   PutInPlace putInPlace) {
    const std::string target = folder.pathOf(name);
    // Leftovers of interrupted writes go first: they would otherwise pile up with every
    // crash or pulled drive until a small drive's folder has no room for a new file.
    if (steps.sweepLeftovers)
        removeLeftoverTemporaryFilesIn(folder.fd());
    requireRoomForFiles(roomOf(folder, steps), {content.size()}, "Cannot write file " + target);
    TemporaryFile temporary(folder.fd(), folder.path(), name);
    ::fchmod(temporary.fd(), mode);  // best effort: FAT drives have no permissions to keep
    writeWholeOpenFile(temporary.fd(), content, target);
    if (::fsync(temporary.fd()) != 0)
        throw fileSystemError("Cannot flush file", target, errno);
    if (temporary.closeFile() != 0)
        throw fileSystemError("Cannot write file", target, errno);
    // Asked just before the rename: a device that went while the file was written took
    // the temporary file with it, and the temporary file is removed there.
    folder.root().requirePresent();
    if (putInPlace(temporary.name()) != 0) {
        const int error = errno;
        throw fileSystemError(placing, target, error);
    }
    temporary.markRenamed();
    ::fsync(folder.fd());  // the rename has happened; a failed flush cannot undo it
    // The new file is in place on a device that went meanwhile: not reported as done.
    folder.root().requirePresent();
}

}  // namespace

bool isPinnedRegularFile(const PinnedFolder& folder, std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return false;
    }
    const auto entry = entryOf(folder, std::string(name));
    return entry && S_ISREG(entry->st_mode);
}

std::string readPinnedFile(const PinnedFolder& folder, std::string_view requested) {
    const std::string name = plainName(folder, requested, "Cannot open file");
    return whileDevicePresent(folder.root(), [&] {
        // O_NOFOLLOW refuses a link (ELOOP), which is told as the missing file it stands for.
        const int fd =
            ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            throw fileSystemError("Cannot open file", folder.pathOf(name),
                                  error == ELOOP ? ENOENT : error);
        }
        return readWholeOpenFile(fd, folder.pathOf(name));
    });
}

void replacePinnedFile(const PinnedFolder& folder, std::string_view requested,
                       std::string_view content, const FileReplaceSteps& steps) {
    const std::string name = plainName(folder, requested, "Cannot replace file");
    whileDevicePresent(folder.root(), [&] {
        folder.root().requirePresent();
        // The writer replaces files, it never makes one: a target that is missing means
        // its folder went away, or it was never this folder's.
        const struct stat old = requireRegularFile(folder, name, "Cannot replace file");
        writeInFolder(folder, name, content, old.st_mode & 07777, steps, "Cannot replace file",
                      [&](const std::string& temporary) {
                          requireRegularFile(folder, name, "Cannot replace file");
                          return renameIn(folder, temporary, name, steps);
                      });
    });
}

void createPinnedFile(const PinnedFolder& folder, std::string_view requested,
                      std::string_view content, const FileReplaceSteps& steps) {
    const std::string name = plainName(folder, requested, "Cannot create file");
    whileDevicePresent(folder.root(), [&] {
        folder.root().requirePresent();
        if (entryOf(folder, name))
            throw fileSystemError("Cannot create file", folder.pathOf(name), EEXIST);
        writeInFolder(folder, name, content, 0644, steps, "Cannot create file",
                      [&](const std::string& temporary) {
                          return renameNoReplaceIn(folder, temporary, name, steps);
                      });
    });
}

namespace {

// The removal of one file, without the folder's flush.
void removeUnflushed(const PinnedFolder& folder, std::string_view requested,
                     const std::function<int(const char* path)>& removeFile) {
    const std::string name = plainName(folder, requested, "Cannot remove file");
    whileDevicePresent(folder.root(), [&] {
        folder.root().requirePresent();
        requireRegularFile(folder, name, "Cannot remove file");
        const int removed = removeFile ? removeFile(pathThroughHandle(folder, name).c_str())
                                       : ::unlinkat(folder.fd(), name.c_str(), 0);
        if (removed != 0) {
            const int error = errno;
            throw fileSystemError("Cannot remove file", folder.pathOf(name), error);
        }
    });
}

// The folder's entries on the drive before the app says a change is done.
void flushFolderAndAsk(const PinnedFolder& folder) {
    ::fsync(folder.fd());  // the change has happened; a failed flush cannot undo it
    folder.root().requirePresent();
}

}  // namespace

void removePinnedFile(const PinnedFolder& folder, std::string_view requested,
                      const std::function<int(const char* path)>& removeFile) {
    removeUnflushed(folder, requested, removeFile);
    flushFolderAndAsk(folder);
}

std::vector<std::string> removePinnedFiles(const PinnedFolder& folder,
                                           const std::vector<std::string>& names,
                                           const std::function<int(const char* path)>& removeFile) {
    std::vector<std::string> failures(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        try {
            removeUnflushed(folder, names[i], removeFile);
        } catch (const DeviceRemovedError&) {
            throw;
        } catch (const ContentError& e) {
            failures[i] = e.what();
        }
    }
    flushFolderAndAsk(folder);
    return failures;
}

namespace {

// A group's temporary files are flushed together; the bounds keep the descriptors a group
// holds (one per file while it waits, two while it is written) and the bytes waiting for the
// drive small.
constexpr std::size_t kFilesPerFlush = 128;
constexpr std::size_t kBytesPerFlush = 8 * 1024 * 1024;
constexpr long kFuseSuperMagic = 0x65735546;

// FUSE passes syncfs to its daemon only for some file systems: there each file's own
// fsync is the flush that is sure to reach the drive.
bool flushesEachFile(const PinnedFolder& folder) {
    struct statfs info {};
    return ::fstatfs(folder.fd(), &info) == 0 && static_cast<long>(info.f_type) == kFuseSuperMagic;
}

// A group's bytes on the drive itself before any of its files is renamed: syncfs writes them
// out, but FAT has no flush of its own for it, so the drive may still hold them in its cache
// and store the renames' entries first. An fsync of the folder asks the drive to empty its
// cache (on FAT, as every fsync does): one request for the whole group. Answers the errno
// of a failed flush, else 0; a folder whose file system cannot fsync one (EINVAL) has its
// syncfs only.
int flushGroup(const PinnedFolder& folder) {
    if (::syncfs(folder.fd()) != 0)
        return errno;
    if (::fsync(folder.fd()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

// A file of the batch written into its temporary file, waiting for its group's flush.
struct StagedWrite {
    std::size_t index;  // into the batch
    std::string name;
    std::unique_ptr<TemporaryFile> temporary;
};

const char* placingWords(const PinnedFileWrite& file) {
    return file.replace ? "Cannot replace file" : "Cannot create file";
}

// The steps of writeInFolder up to the rename, the file's flush left to its group unless
// `flushEach`, its room measured only when `measureRoom` (its group as a whole did not fit).
// `longestName`: the folder's, for the temporary file's name.
StagedWrite stageWrite(const PinnedFolder& folder, const PinnedFileWrite& file, std::size_t index,
                       const FileReplaceSteps& steps, bool flushEach, bool measureRoom,
                       std::size_t longestName) {
    const std::string name = plainName(folder, file.name, placingWords(file));
    return whileDevicePresent(folder.root(), [&] {
        // A new file is not looked for first: the rename refuses to replace what is there
        // with the same "File exists", and a batch's names are new to the folder's listing.
        const mode_t mode =
            file.replace ? requireRegularFile(folder, name, "Cannot replace file").st_mode & 07777
                         : 0644;
        const std::string target = folder.pathOf(name);
        if (measureRoom) {
            requireRoomForFiles(roomOf(folder, steps), {file.content.size()},
                                "Cannot write file " + target);
        }
        // The folder outlives the batch's temporary files: they need no handle of their own.
        auto temporary =
            std::make_unique<TemporaryFile>(folder.fd(), folder.path(), name, longestName);
        ::fchmod(temporary->fd(), mode);  // best effort: FAT drives have no permissions to keep
        writeWholeOpenFile(temporary->fd(), file.content, target);
        if (flushEach && ::fsync(temporary->fd()) != 0)
            throw fileSystemError("Cannot flush file", target, errno);
        if (temporary->closeFile() != 0)
            throw fileSystemError("Cannot write file", target, errno);
        return StagedWrite{index, name, std::move(temporary)};
    });
}

// Puts a flushed temporary file in place; `flushError` is the failure of its group's flush.
void placeWrite(const PinnedFolder& folder, const PinnedFileWrite& file, StagedWrite& staged,
                int flushError, const FileReplaceSteps& steps) {
    const std::string target = folder.pathOf(staged.name);
    whileDevicePresent(folder.root(), [&] {
        if (flushError != 0)
            throw fileSystemError("Cannot flush file", target, flushError);
        const std::string& from = staged.temporary->name();
        int placed = 0;
        if (file.replace) {
            requireRegularFile(folder, staged.name, "Cannot replace file");
            placed = renameIn(folder, from, staged.name, steps);
        } else {
            placed = renameNoReplaceIn(folder, from, staged.name, steps);
        }
        if (placed != 0) {
            const int error = errno;
            throw fileSystemError(placingWords(file), target, error);
        }
        staged.temporary->markRenamed();
    });
}

// Whether the file system has room for all of the files at once.
bool roomForAll(const PinnedFolder& folder, const std::vector<PinnedFileWrite>& files,
                std::size_t first, std::size_t end, const FileReplaceSteps& steps) {
    std::vector<std::size_t> sizes;
    for (std::size_t i = first; i < end; ++i)
        sizes.push_back(files[i].content.size());
    try {
        requireRoomForFiles(roomOf(folder, steps), sizes, {});
        return true;
    } catch (const ContentError&) {
        return false;
    }
}

}  // namespace

std::vector<std::string> writePinnedFiles(const PinnedFolder& folder,
                                          const std::vector<PinnedFileWrite>& files,
                                          const FileReplaceSteps& steps) {
    std::vector<std::string> failures(files.size());
    if (steps.sweepLeftovers)
        removeLeftoverTemporaryFilesIn(folder.fd());
    const bool flushEach = flushesEachFile(folder);
    const std::size_t longestName = longestNameIn(folder.fd());
    for (std::size_t first = 0; first < files.size();) {
        std::size_t end = first;
        for (std::size_t bytes = 0;
             end < files.size() && end - first < kFilesPerFlush && bytes < kBytesPerFlush; ++end)
            bytes += files[end].content.size();
        // The device is asked for before each group's writes and again before its renames;
        // the files are reached through the folder's handle meanwhile, so none can land
        // anywhere but on the device. A group that fits as a whole is not measured file by
        // file.
        folder.root().requirePresent();
        const bool measureEach = !roomForAll(folder, files, first, end, steps);
        std::vector<StagedWrite> group;
        for (std::size_t i = first; i < end; ++i) {
            try {
                group.push_back(
                    stageWrite(folder, files[i], i, steps, flushEach, measureEach, longestName));
            } catch (const DeviceRemovedError&) {
                throw;
            } catch (const ContentError& e) {
                failures[i] = e.what();
            }
        }
        const int flushError = group.empty() || flushEach ? 0 : flushGroup(folder);
        folder.root().requirePresent();
        for (StagedWrite& staged : group) {
            try {
                placeWrite(folder, files[staged.index], staged, flushError, steps);
            } catch (const DeviceRemovedError&) {
                throw;
            } catch (const ContentError& e) {
                failures[staged.index] = e.what();
            }
        }
        first = end;  // the group's temporary files that were not renamed go with it
    }
    flushFolderAndAsk(folder);
    return failures;
}

void requirePinnedRoom(const PinnedFolder& folder, const std::vector<std::size_t>& sizes,
                       const std::string& what, const FileReplaceSteps& steps) {
    whileDevicePresent(folder.root(),
                       [&] { requireRoomForFiles(roomOf(folder, steps), sizes, what); });
}

}  // namespace lanternmoth
