#include "content/pinned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/pinned_steps.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace {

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
    requireRoomForFiles(pinnedRoom(folder, steps), {content.size()}, "Cannot write file " + target);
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
    flushPinnedFolderAndAsk(folder);
}

}  // namespace

bool isPinnedRegularFile(const PinnedFolder& folder, std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return false;
    }
    const auto entry = pinnedEntry(folder, std::string(name));
    return entry && S_ISREG(entry->st_mode);
}

std::string readPinnedFile(const PinnedFolder& folder, std::string_view requested) {
    const std::string name = pinnedEntryName(folder, requested, "Cannot open file");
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
    const std::string name = pinnedEntryName(folder, requested, "Cannot replace file");
    whileDevicePresent(folder.root(), [&] {
        folder.root().requirePresent();
        // The writer replaces files, it never makes one: a target that is missing means
        // its folder went away, or it was never this folder's.
        const struct stat old = requirePinnedRegularFile(folder, name, "Cannot replace file");
        writeInFolder(folder, name, content, old.st_mode & 07777, steps, "Cannot replace file",
                      [&](const std::string& temporary) {
                          requirePinnedRegularFile(folder, name, "Cannot replace file");
                          return renamePinned(folder, temporary, name, steps);
                      });
    });
}

void createPinnedFile(const PinnedFolder& folder, std::string_view requested,
                      std::string_view content, const FileReplaceSteps& steps) {
    const std::string name = pinnedEntryName(folder, requested, "Cannot create file");
    whileDevicePresent(folder.root(), [&] {
        folder.root().requirePresent();
        if (pinnedEntry(folder, name))
            throw fileSystemError("Cannot create file", folder.pathOf(name), EEXIST);
        writeInFolder(folder, name, content, 0644, steps, "Cannot create file",
                      [&](const std::string& temporary) {
                          return renamePinnedNoReplace(folder, temporary, name, steps);
                      });
    });
}

void removePinnedFile(const PinnedFolder& folder, std::string_view requested,
                      const std::function<int(const char* path)>& removeFile) {
    const std::string name = pinnedEntryName(folder, requested, "Cannot remove file");
    whileDevicePresent(folder.root(), [&] {
        folder.root().requirePresent();
        removePinnedEntry(folder, name, removeFile);
    });
    flushPinnedFolderAndAsk(folder);
}

void requirePinnedRoom(const PinnedFolder& folder, const std::vector<std::size_t>& sizes,
                       const std::string& what, const FileReplaceSteps& steps) {
    whileDevicePresent(folder.root(),
                       [&] { requireRoomForFiles(pinnedRoom(folder, steps), sizes, what); });
}

}  // namespace lanternmoth
