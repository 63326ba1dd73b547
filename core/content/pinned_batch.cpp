#include "content/pinned_batch.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/pinned_steps.h"
#include "content/temporary_file.h"
#include "content/unnamed_file.h"

namespace lanternmoth {

namespace {

// A group's files are flushed together. The bounds keep the handles a group holds (one per
// file while it waits, two while one is written) within the process's means, and the bytes
// waiting for the drive small; fewer, larger groups wait for the drive fewer times.
constexpr std::size_t kMostFilesPerFlush = 1024;
constexpr std::size_t kFewestFilesPerFlush = 32;
constexpr std::size_t kBytesPerFlush = 8 * 1024 * 1024;
constexpr long kFuseSuperMagicOfBatch = 0x65735546;

// A quarter of the open files the process may have, leaving the rest to what else runs
// meanwhile (another device's batch, a backup, the app's own watches).
std::size_t filesPerFlush() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostFilesPerFlush;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur) / 4,
                                   kFewestFilesPerFlush, kMostFilesPerFlush);
}

// FUSE passes syncfs to its daemon only for some file systems: there each file's own
// fsync is the flush that is sure to reach the drive.
bool flushesEachFile(const PinnedFolder& folder) {
    struct statfs info {};
    return ::fstatfs(folder.fd(), &info) == 0 &&
           static_cast<long>(info.f_type) == kFuseSuperMagicOfBatch;
}

// A group's bytes on the drive itself before any of its files gets its name: syncfs writes
// them out, but FAT has no flush of its own for it, so the drive may still hold them in its
// cache and store the names' entries first. An fsync of the folder asks the drive to empty
// its cache (on FAT, as every fsync does): one request for the whole group. Answers the
// errno of a failed flush, else 0; a folder whose file system cannot fsync one (EINVAL) has
// its syncfs only.
int flushGroup(const PinnedFolder& folder) {
    if (::syncfs(folder.fd()) != 0)
        return errno;
    if (::fsync(folder.fd()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

const char* placingWords(const PinnedFileWrite& file) {
    return file.replace ? "Cannot replace file" : "Cannot create file";
}

// A file of the batch written, waiting for its group's flush to be put in place.
struct StagedWrite {
    std::size_t index;  // into the batch
    std::string name;
    std::optional<UnnamedFile> unnamed;        // a new file, to be linked in under its name
    std::unique_ptr<TemporaryFile> temporary;  // else, to be renamed over it
};

// Writes the groups of one batch: what it learns of the folder's file system on the way
// (whether it makes unnamed files, whether the umask spares their mode) holds for the rest.
class PinnedBatchWriter {
public:
    PinnedBatchWriter(const PinnedFolder& folder, const FileReplaceSteps& steps)
        : _folder(folder),
          _steps(steps),
          _flushEach(flushesEachFile(folder)),
          _unnamedPossible(!_flushEach && steps.renamesNoReplaceAsSystem()),
          _longestName(longestNameIn(folder.fd())) {}

    bool flushesEach() const { return _flushEach; }

    // The single writers' steps (pinned_file.cpp) up to putting the file in place, the file's
    // flush left to its group unless the file system needs one per file, its room measured
    // only when `measureRoom` (its group as a whole did not fit).
    StagedWrite stage(const PinnedFileWrite& file, std::size_t index, bool measureRoom) {
        const std::string name = pinnedEntryName(_folder, file.name, placingWords(file));
        return whileDevicePresent(_folder.root(), [&] {
            // A new file is not looked for first: putting it in place refuses to replace what
            // is there with the same "File exists", and a batch's names are new to the
            // folder's listing.
            const mode_t mode =
                file.replace
                    ? requirePinnedRegularFile(_folder, name, "Cannot replace file").st_mode & 07777
                    : 0644;
            const std::string target = _folder.pathOf(name);
            if (measureRoom) {
                requireRoomForFiles(pinnedRoom(_folder, _steps), {file.content.size()},
                                    "Cannot write file " + target);
            }
            StagedWrite staged{index, name, std::nullopt, nullptr};
            if (!file.replace && _unnamedPossible) {
                staged.unnamed = UnnamedFile::makeIn(_folder.fd(), mode, target);
                _unnamedPossible = staged.unnamed.has_value();
            }
            if (staged.unnamed)
                writeUnnamed(*staged.unnamed, mode, file.content, target);
            else
                staged.temporary = writeTemporary(name, mode, file.content, target);
            return staged;
        });
    }

    // Puts a written file in place; `flushError` is the failure of its group's flush.
    void place(const PinnedFileWrite& file, StagedWrite& staged, int flushError) {
        const std::string target = _folder.pathOf(staged.name);
        whileDevicePresent(_folder.root(), [&] {
            if (flushError != 0)
                throw fileSystemError("Cannot flush file", target, flushError);
            int placed = 0;
            if (staged.unnamed) {
                placed = staged.unnamed->linkAs(_folder.fd(), staged.name);
            } else if (file.replace) {
                requirePinnedRegularFile(_folder, staged.name, "Cannot replace file");
                placed = renamePinned(_folder, staged.temporary->name(), staged.name, _steps);
            } else {
                placed =
                    renamePinnedNoReplace(_folder, staged.temporary->name(), staged.name, _steps);
            }
            if (placed != 0) {
                const int error = errno;
                throw fileSystemError(placingWords(file), target, error);
            }
            if (staged.temporary)
                staged.temporary->markRenamed();
        });
    }

private:
    void writeUnnamed(const UnnamedFile& unnamed, mode_t mode, std::string_view content,
                      const std::string& target) {
        // An unnamed file's mode passes through the umask: the batch's first one tells whether
        // it takes anything away, and only then is each file's mode set on its own.
        if (!_umaskSparesMode) {
            struct stat info {};
            _umaskSparesMode = ::fstat(unnamed.fd(), &info) == 0 && (info.st_mode & 07777) == mode;
        }
        if (!*_umaskSparesMode)
            ::fchmod(unnamed.fd(), mode);  // best effort, as for a temporary file
        writeWholeOpenFile(unnamed.fd(), content, target);
        if (_flushEach && ::fsync(unnamed.fd()) != 0)
            throw fileSystemError("Cannot flush file", target, errno);
    }

    std::unique_ptr<TemporaryFile> writeTemporary(const std::string& name, mode_t mode,
                                                  std::string_view content,
                                                  const std::string& target) {
        // The folder outlives the batch's temporary files: they need no handle of their own.
        auto temporary =
            std::make_unique<TemporaryFile>(_folder.fd(), _folder.path(), name, _longestName);
        ::fchmod(temporary->fd(), mode);  // best effort: FAT drives have no permissions to keep
        writeWholeOpenFile(temporary->fd(), content, target);
        if (_flushEach && ::fsync(temporary->fd()) != 0)
            throw fileSystemError("Cannot flush file", target, errno);
        if (temporary->closeFile() != 0)
            throw fileSystemError("Cannot write file", target, errno);
        return temporary;
    }

    const PinnedFolder& _folder;
    const FileReplaceSteps& _steps;
    const bool _flushEach;
    bool _unnamedPossible;
    const std::size_t _longestName;
    std::optional<bool> _umaskSparesMode;
};

// Whether the file system has room for all of the files at once.
bool roomForAll(const PinnedFolder& folder, const std::vector<PinnedFileWrite>& files,
                std::size_t first, std::size_t end, const FileReplaceSteps& steps) {
    std::vector<std::size_t> sizes;
    for (std::size_t i = first; i < end; ++i)
        sizes.push_back(files[i].content.size());
    try {
        requireRoomForFiles(pinnedRoom(folder, steps), sizes, {});
        return true;
    } catch (const ContentError&) {
        return false;
    }
}

// Removals go through the folder's handle, so none can reach anything but the device; asking
// before every few of them whether it is still mounted where it was, rather than before each,
// still stops a batch on a device that went within a few files, and a removal that fails on a
// device that went is told as its removal at once.
constexpr std::size_t kRemovalsPerDeviceCheck = 64;

}  // namespace

std::vector<std::string> writePinnedFiles(const PinnedFolder& folder,
                                          const std::vector<PinnedFileWrite>& files,
                                          const FileReplaceSteps& steps) {
    std::vector<std::string> failures(files.size());
    if (steps.sweepLeftovers)
        removeLeftoverTemporaryFilesIn(folder.fd());
    PinnedBatchWriter writer(folder, steps);
    const std::size_t groupFiles = filesPerFlush();
    for (std::size_t first = 0; first < files.size();) {
        std::size_t end = first;
        for (std::size_t bytes = 0;
             end < files.size() && end - first < groupFiles && bytes < kBytesPerFlush; ++end)
            bytes += files[end].content.size();
        // The device is asked for before each group's writes and again before its files are
        // put in place; the files are reached through the folder's handle meanwhile, so none
        // can land anywhere but on the device. A group that fits as a whole is not measured
        // file by file.
        folder.root().requirePresent();
        const bool measureEach = !roomForAll(folder, files, first, end, steps);
        std::vector<StagedWrite> group;
        group.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) {
            try {
                group.push_back(writer.stage(files[i], i, measureEach));
            } catch (const DeviceRemovedError&) {
                throw;
            } catch (const OutOfHandlesError& e) {
                // The limit of open files leaves less than a group's worth to this batch (what
                // else the process holds counts too): the files held so far are put in place,
                // which frees their handles, and this one goes first into the next group.
                if (!group.empty()) {
                    end = i;
                    break;
                }
                failures[i] = e.what();
            } catch (const ContentError& e) {
                failures[i] = e.what();
            }
        }
        const int flushError = group.empty() || writer.flushesEach() ? 0 : flushGroup(folder);
        folder.root().requirePresent();
        for (StagedWrite& staged : group) {
            try {
                writer.place(files[staged.index], staged, flushError);
            } catch (const DeviceRemovedError&) {
                throw;
            } catch (const ContentError& e) {
                failures[staged.index] = e.what();
            }
        }
        first = end;  // the group's files that were not put in place go with it
    }
    flushPinnedFolderAndAsk(folder);
    return failures;
}

std::vector<std::string> removePinnedFiles(const PinnedFolder& folder,
                                           const std::vector<std::string>& names,
                                           const std::function<int(const char* path)>& removeFile) {
    std::vector<std::string> failures(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        try {
            if (i % kRemovalsPerDeviceCheck == 0)
                folder.root().requirePresent();
            const std::string name = pinnedEntryName(folder, names[i], "Cannot remove file");
            whileDevicePresent(folder.root(), [&] { removePinnedEntry(folder, name, removeFile); });
        } catch (const DeviceRemovedError&) {
            throw;
        } catch (const ContentError& e) {
            failures[i] = e.what();
        }
    }
    flushPinnedFolderAndAsk(folder);
    return failures;
}

}  // namespace lanternmoth
