// The safe writer for a device held open for one operation (DeviceRoot): every file is
// reached by its name in a folder opened below the root, never through a link, and the
// device is asked to be still there just before each change. A device pulled, unmounted
// or swapped for another folder mid-way ends the write with DeviceRemovedError ("The
// device was removed."), and nothing is ever written anywhere but on the device: not in
// the empty mount point left behind, not in a folder that took the device's path.
//
// An operation opens the root once, the folders it writes in once (DeviceRoot::openFolder,
// which never makes one), and hands them to these functions. A name here is one entry of
// its folder: one holding "/", a NUL, or being "", "." or ".." is refused. Many files of
// one folder in one go: pinned_batch.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/atomic_file.h"
#include "content/device_root.h"

namespace lanternmoth {

// A folder of the device an operation reads and writes in, with the root that says whether
// the device is still there. Holds neither: both must outlive it.
class PinnedFolder {
public:
    // The root folder itself (where the playlist lives).
    explicit PinnedFolder(const DeviceRoot& root)
        : _root(root), _fd(root.fd()), _path(root.path()) {}
    // A folder opened below the root.
    PinnedFolder(const DeviceRoot& root, const DeviceFolder& folder)
        : _root(root), _fd(folder.fd()), _path(folder.path()) {}

    const DeviceRoot& root() const { return _root; }
    int fd() const { return _fd; }
    // The folder's path and an entry's, for messages only: neither is ever opened.
    const std::string& path() const { return _path; }
    std::string pathOf(std::string_view name) const { return _path + "/" + std::string(name); }

private:
    const DeviceRoot& _root;
    int _fd;
    std::string _path;
};

// Whether `name` is a regular file of the folder; a link (wherever it leads), a folder, a
// pipe or nothing is not.
bool isPinnedRegularFile(const PinnedFolder& folder, std::string_view name);

// The whole content of the regular file `name`, at most kMaxFileBytes (json_file.h), read
// without following a link and without waiting on a pipe. Throws ContentError like
// readWholeFile: a link is refused like a missing file ("Cannot open file <path>: No such
// file or directory"), a bigger file fails with "File too large" unread.
std::string readPinnedFile(const PinnedFolder& folder, std::string_view name);

// Replaces the existing regular file `name` atomically and durably, the way
// replaceFileAtomically does (the room check and its message, the leftover sweep, the
// temporary dot-name, the old file's permissions, "No such file or directory" for a
// missing target, which is never made), step by step:
//   the device is asked for; the target must be a regular file (a link is refused like a
//   missing file); leftovers of the folder are swept; the room is checked; a temporary
//   file is made in the folder (O_CREAT | O_EXCL | O_NOFOLLOW) and held, written and
//   fsync'd; the device is asked for again and the target must still be there; renameat
//   puts it in place; the folder is fsync'd; the device is asked for once more, so that a
//   write whose device went meanwhile is not reported done.
// On any failure the temporary file is removed from the folder it was made in and the old
// file stays as it was; a failure met while the device has gone is DeviceRemovedError.
// A step `steps` gives that is not the system's own is called with paths of the form
// "/proc/self/fd/<folder>/<name>", which reach the folder through its handle.
void replacePinnedFile(const PinnedFolder& folder, std::string_view name, std::string_view content,
                       const FileReplaceSteps& steps = FileReplaceSteps::system());

// Makes the new file `name` the same way, but only where nothing is (not even a link):
// renameat2 with RENAME_NOREPLACE, so that a file appearing meanwhile is never replaced
// and the write fails with "File exists". Gets the usual permissions.
void createPinnedFile(const PinnedFolder& folder, std::string_view name, std::string_view content,
                      const FileReplaceSteps& steps = FileReplaceSteps::system());

// Removes the regular file `name` (unlinkat) once the device has been asked for, then
// fsyncs the folder and asks again. A link or anything else that is not a regular file is
// refused like a missing one ("Cannot remove file <path>: No such file or directory").
// `removeFile` is unlinkat unless a test passes its own (called with a path as above).
void removePinnedFile(const PinnedFolder& folder, std::string_view name,
                      const std::function<int(const char* path)>& removeFile = {});

// requireRoomForFiles for the folder's file system, measured through its handle.
void requirePinnedRoom(const PinnedFolder& folder, const std::vector<std::size_t>& sizes,
                       const std::string& what,
                       const FileReplaceSteps& steps = FileReplaceSteps::system());

// Runs `work`, telling a ContentError it meets while the device has gone as the device's
// removal: what fails on a vanished device (a folder that cannot be opened any more, a
// file not found) is only a sign of it.
template <typename Work>
decltype(auto) whileDevicePresent(const DeviceRoot& root, Work&& work) {
    try {
        return work();
    } catch (const DeviceRemovedError&) {
        throw;
    } catch (const ContentError&) {
        root.requirePresent();
        throw;
    }
}

}  // namespace lanternmoth
