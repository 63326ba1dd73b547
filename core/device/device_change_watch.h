// Tells an open device page that something it shows may have changed on the device: the
// playlist or the scenes folder's name at the root, a scene file added, removed, renamed or
// rewritten in the scenes folder. It watches exactly those two folders with the kernel's
// inotify; only whether something changed matters, for the page then takes one new look.
// The watches are placed on folders already open (through /proc/self/fd), so a path that
// has come to lead elsewhere meanwhile is never watched.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <utility>

struct inotify_event;

namespace lanternmoth {

class DeviceChangeWatch {
public:
    enum class Change {
        None,
        Changed,   // something shown may have changed: take a new look
        RootGone,  // the device's root folder was unmounted, removed or moved
    };

    // Without kernel notifications fd() is negative and watch() places nothing.
    DeviceChangeWatch();
    ~DeviceChangeWatch();
    DeviceChangeWatch(const DeviceChangeWatch&) = delete;
    DeviceChangeWatch& operator=(const DeviceChangeWatch&) = delete;

    // Readable when changes are queued; never touches the device.
    int fd() const { return _fd; }

    // Watches these open folders of one device in place of the ones watched before
    // (`scenesFolderFd` negative: there is no scenes folder to watch). The folders may be
    // closed afterwards. False when a watch could not be placed (the kernel has none left,
    // the file system gives none): changes there go unnoticed. Safe from any thread.
    bool watch(int rootFd, int scenesFolderFd);
    // Opens the device at `devicePath` and watches its root and its scenes folder
    // `scenesName`. Meant to run just before a look reads the device, so that any change
    // after the look's reading is seen (and again after it, should the playlist it read
    // name another folder). False as for watch(), or when the device cannot be opened.
    bool watchDevice(const std::string& devicePath, const std::string& scenesName);
    // Removes every watch.
    void stop();

    // Reads every queued event without waiting. The temporary files that the app's writes
    // leave while they write (which no listing shows) are not changes; their rename onto
    // the real name is.
    Change takeChanges();
    // A file of the watched folders was written to and not closed since (as far as the
    // events taken tell): another program may still be writing it, and what a look reads
    // of it now may be half of it.
    bool writing();

private:
    int placeWatch(int folderFd);
    void noteWriting(const inotify_event& event);
    void forgetWritten(int watch);

    int _fd = -1;
    std::mutex _watches;
    int _rootWatch = -1;
    int _scenesWatch = -1;
    // The files written to and not closed since: each watch's number and the file's name.
    std::set<std::pair<int, std::string>> _written;
};

}  // namespace lanternmoth
