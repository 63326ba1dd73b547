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

namespace lanternmoth {

// The device went away during an operation (or before it began).
class DeviceRemovedError : public ContentError {
public:
    DeviceRemovedError() : ContentError("The device was removed.") {}
};

// An open folder of the device, closed with the handle.
class DeviceFolder {
public:
    DeviceFolder(int fd, std::string path) : _fd(fd), _path(std::move(path)) {}
    ~DeviceFolder();
    DeviceFolder(DeviceFolder&& other) noexcept;
    DeviceFolder& operator=(DeviceFolder&& other) noexcept;
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;

    int fd() const { return _fd; }
    // The folder's path, for messages only: it is never opened by it.
    const std::string& path() const { return _path; }

private:
    int _fd = -1;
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

    // A folder directly below the root, opened without following a link; nothing when
    // there is none (or when a link or a file has that name).
    std::optional<DeviceFolder> openFolder(std::string_view name) const;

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
