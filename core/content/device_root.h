// A device's root folder, opened once for one operation: everything the operation reads or
// writes is reached relative to this handle, never through a link, and before each write it
// checks that the handle is still the device mounted at the device's path. A device pulled
// or unmounted mid-way thus ends the operation with "The device was removed." instead of
// writing into the empty mount point left on the computer's own disk.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "content/content_error.h"
#include "util/owned_fd.h"

namespace lanternmoth {

// What the user is told when the device went away during an operation.
inline constexpr std::string_view kDeviceRemoved = "The device was removed.";

// The device went away during an operation (or before it began).
class DeviceRemovedError : public ContentError {
public:
    DeviceRemovedError() : ContentError(std::string(kDeviceRemoved)) {}
};

// An open folder of the device, closed with the handle.
class DeviceFolder {
public:
    DeviceFolder(int fd, std::string path) : _fd(fd), _path(std::move(path)) {}

    int fd() const { return _fd.get(); }
    // The folder's path, for messages only: it is never opened by it.
    const std::string& path() const { return _path; }

private:
    OwnedFd _fd;
    std::string _path;
};

class DeviceRoot {
public:
    // Opens the folder at `devicePath`. Throws DeviceRemovedError when it is not there.
    explicit DeviceRoot(std::string devicePath);
    ~DeviceRoot();
    DeviceRoot(const DeviceRoot&) = delete;
    DeviceRoot& operator=(const DeviceRoot&) = delete;

    const std::string& path() const { return _path; }
    int fd() const { return _fd; }

    // Throws DeviceRemovedError unless the device's path still leads to the folder that was
    // opened (the same file system and folder) and that folder has not been deleted.
    void requirePresent() const;
    bool present() const;

    // Which folder of which file system this root is: an operation planned on one root and
    // carried out on another (the device pulled between the two, its empty mount point left)
    // must not go on.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    Identity identity() const { return {_device, _inode}; }

    // A folder below the root, reached one name of `relative` at a time ("animations",
    // "Scenes/Mine"; "" or "." is the root itself), none of them followed when it is a
    // link; nothing when there is no such folder, when a link or a file stands on the way,
    // or when a name is ".." (nothing above the root is ever reached) or holds a NUL.
    std::optional<DeviceFolder> openFolder(std::string_view relative) const;

    // Whether the device's file system compares names ignoring letter case (FAT, exFAT, or
    // a probe of the root's own entries says so).
    bool namesIgnoreCase() const { return _namesIgnoreCase; }
    // Whether names must follow FAT's rules (no reserved characters, no trailing dot or
    // space, no reserved device names).
    bool fatNames() const { return _fatNames; }

private:
    std::string _path;
    int _fd = -1;
    dev_t _device = 0;
    ino_t _inode = 0;
    bool _namesIgnoreCase = false;
    bool _fatNames = false;
};

}  // namespace lanternmoth
