#include "device/device_change_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "content/device_root.h"
#include "content/temporary_file.h"
#include "device/inotify_queue.h"

namespace lanternmoth {

namespace {

// What another program does to a scene file or the playlist: create, delete, rename,
// write (in place or by renaming a whole new file over it); and what happens to the
// watched folders themselves.
constexpr std::uint32_t kDeviceChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                         IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// The very names the scenes folder's listing passes over; any other file there is listed,
// a dot-named one too.
bool isWritersTemporary(const inotify_event& event) {
    return event.len > 0 && (isTemporaryFileName(event.name) || isRestoreTemporaryName(event.name));
}

}  // namespace

DeviceChangeWatch::DeviceChangeWatch() : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

DeviceChangeWatch::~DeviceChangeWatch() {
    if (_fd >= 0)
        ::close(_fd);  // removes every watch at once
}

int DeviceChangeWatch::placeWatch(int folderFd) {
    const std::string self = "/proc/self/fd/" + std::to_string(folderFd);
    return ::inotify_add_watch(_fd, self.c_str(), kDeviceChanges);
}

bool DeviceChangeWatch::watch(int rootFd, int scenesFolderFd) {
    if (_fd < 0)
        return false;
    std::lock_guard lock(_watches);
    // The same folder keeps its watch: the kernel answers the watch it already has.
    const int root = placeWatch(rootFd);
    const int scenes = scenesFolderFd >= 0 ? placeWatch(scenesFolderFd) : -1;
    for (const int old : {_rootWatch, _scenesWatch}) {
        if (old >= 0 && old != root && old != scenes) {
            ::inotify_rm_watch(_fd, old);
            forgetWritten(old);
        }
    }
    _rootWatch = root;
    _scenesWatch = scenes;
    return root >= 0 && (scenesFolderFd < 0 || scenes >= 0);
}

bool DeviceChangeWatch::watchDevice(const std::string& devicePath, const std::string& scenesName) {
    if (_fd < 0)
        return false;
    try {
        const DeviceRoot root(devicePath);
        const auto scenes = root.openFolder(scenesName);
        return watch(root.fd(), scenes ? scenes->fd() : -1);
    } catch (const std::exception&) {
        return false;
    }
}

void DeviceChangeWatch::stop() {
    if (_fd < 0)
        return;
    std::lock_guard lock(_watches);
    for (const int old : {_rootWatch, _scenesWatch}) {
        if (old >= 0)
            ::inotify_rm_watch(_fd, old);
    }
    _rootWatch = _scenesWatch = -1;
    _written.clear();
}

void DeviceChangeWatch::forgetWritten(int watch) {
    std::erase_if(_written, [watch](const auto& file) { return file.first == watch; });
}

bool DeviceChangeWatch::writing() {
    std::lock_guard lock(_watches);
    return !_written.empty();
}

// A file written to stays "being written" until it is closed, removed or renamed away.
void DeviceChangeWatch::noteWriting(const inotify_event& event) {
    if (event.len == 0 || isWritersTemporary(event))
        return;
    std::pair<int, std::string> file(event.wd, event.name);
    if (event.mask & (IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM))
        _written.erase(file);
    else if (event.mask & IN_MODIFY)
        _written.insert(std::move(file));
}

DeviceChangeWatch::Change DeviceChangeWatch::takeChanges() {
    if (_fd < 0)
        return Change::None;
    Change change = Change::None;
    std::lock_guard lock(_watches);
    takeQueuedInotifyEvents(_fd, [&](const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            _written.clear();  // what was closed meanwhile is not known
            if (change == Change::None)
                change = Change::Changed;
            return;
        }
        noteWriting(event);
        const bool onItself = event.len == 0;
        if (onItself && event.wd == _rootWatch &&
            (event.mask & (IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
            change = Change::RootGone;
            return;
        }
        // A watch removed here on purpose says IN_IGNORED for a folder no longer watched.
        if ((event.mask & IN_IGNORED) && event.wd != _rootWatch && event.wd != _scenesWatch) {
            forgetWritten(event.wd);
            return;
        }
        if (!isWritersTemporary(event) && change == Change::None)
            change = Change::Changed;
    });
    return change;
}

}  // namespace lanternmoth
