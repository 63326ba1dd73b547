#include "device_change_watcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/device_root.h"
#include "device/mount_table.h"
#include "future_result.h"
#include "mount_table_notifier.h"

namespace lanternmoth {

namespace {

// One stat each of the root, the playlist and the scenes folder: a new, removed or renamed
// file moves its folder's times; a playlist rewritten in place moves its own.
std::string folderStamps(const std::string& devicePath, const std::string& scenesName) {
    DeviceRoot root(devicePath);
    std::string stamps;
    const auto add = [&stamps](int folderFd, const char* name) {
        struct stat info {};
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            stamps += "-;";
            return;
        }
        stamps += std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' +
                  std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec) +
                  ':' + std::to_string(info.st_ctim.tv_sec) + '.' +
                  std::to_string(info.st_ctim.tv_nsec) + ';';
    };
    add(root.fd(), ".");
    add(root.fd(), "showcard.json");
    if (auto scenes = root.openFolder(scenesName))
        add(scenes->fd(), ".");
    else
        stamps += "-;";
    return stamps;
}

}  // namespace

DeviceChangeWatcher::DeviceChangeWatcher(QObject* parent)
    : QObject(parent), _watch(std::make_shared<DeviceChangeWatch>()) {
    if (_watch->fd() >= 0) {
        _notifier = new QSocketNotifier(_watch->fd(), QSocketNotifier::Read, this);
        connect(_notifier, &QSocketNotifier::activated, this, &DeviceChangeWatcher::readChanges);
    }
    // A mount comes or goes anywhere: only one at, above or below the device's folder is a
    // change of it.
    connect(new MountTableNotifier("/proc/self/mountinfo", this), &MountTableNotifier::changed,
            this, [this] {
                if (!_devicePath.isEmpty() && takeMountsAround())
                    noteChange();
            });
    _quiet.setSingleShot(true);
    _quiet.setInterval(kQuietMs);
    _longest.setSingleShot(true);
    _longest.setInterval(kLongestMs);
    _paced.setInterval(kPacedLookMs);
    connect(&_quiet, &QTimer::timeout, this, &DeviceChangeWatcher::changesSettled);
    connect(&_longest, &QTimer::timeout, this, &DeviceChangeWatcher::changesSettled);
    connect(&_paced, &QTimer::timeout, this, &DeviceChangeWatcher::lookAtStamps);
}

DeviceChangeWatcher::~DeviceChangeWatcher() = default;

// The kernel's table of mounts, not the device: read on the UI thread.
bool DeviceChangeWatcher::takeMountsAround() {
    const auto entries = MountTable().read();
    if (!entries)
        return true;  // cannot tell: one more look
    auto around = mountsAround(*entries, _devicePath.toStdString());
    const bool changed = around != _mountsAround;
    _mountsAround = std::move(around);
    return changed;
}

void DeviceChangeWatcher::lookPlaced(bool watched, const QString& devicePath,
                                     const std::string& scenesName) {
    const bool otherDevice = devicePath != _devicePath;
    if (otherDevice || scenesName != _scenesName)
        _stamps.clear();  // the first stamps of a new place are taken, not compared
    _devicePath = devicePath;
    _scenesName = scenesName;
    if (otherDevice)
        takeMountsAround();  // the mounts as the look found the device
    if (watched) {
        _paced.stop();
        return;
    }
    if (!_paced.isActive())
        _paced.start();
}

void DeviceChangeWatcher::stop() {
    ++_following;
    _watch->stop();
    _paced.stop();
    _quiet.stop();
    _longest.stop();
    _gathering = false;
    _devicePath.clear();
    _stamps.clear();
    _mountsAround.clear();
}

void DeviceChangeWatcher::lookStarting() {
    // Every event queued before the look starts is in the kernel's queue already.
    if (_watch->takeChanges() == DeviceChangeWatch::Change::RootGone) {
        rootWent();
        return;
    }
    _quiet.stop();
    _longest.stop();
    _gathering = false;
}

void DeviceChangeWatcher::readChanges() {
    switch (_watch->takeChanges()) {
        case DeviceChangeWatch::Change::None:
            return;
        case DeviceChangeWatch::Change::RootGone:
            rootWent();
            return;
        case DeviceChangeWatch::Change::Changed:
            noteChange();
            return;
    }
}

// The watches went with the root. What is at the device's path is stamped at a pace: once
// a folder is there again (renamed back, mounted again), that is a change, and the look it
// brings watches the device anew.
void DeviceChangeWatcher::rootWent() {
    const QString devicePath = _devicePath;
    const std::string scenesName = _scenesName;
    stop();
    emit rootGone();
    if (devicePath.isEmpty())
        return;
    _devicePath = devicePath;
    _scenesName = scenesName;
    _stamps = kRootGoneStamps;
    _paced.start();
}

void DeviceChangeWatcher::noteChange() {
    _quiet.start();
    if (!_gathering) {
        _gathering = true;
        _gatheringSince.start();
        _longest.start();
    }
}

// A file another program still writes is waited for (a look now would read half of it and
// show that), though not for ever: one kept open is looked at after kLongestWritingMs.
void DeviceChangeWatcher::changesSettled() {
    if (_watch->writing() && _gatheringSince.elapsed() < kLongestWritingMs) {
        _quiet.start();
        return;
    }
    _gathering = false;
    _quiet.stop();
    _longest.stop();
    emit changed();
}

void DeviceChangeWatcher::lookAtStamps() {
    if (_devicePath.isEmpty() || _stampsAsked)
        return;
    _stampsAsked = true;
    const int following = _following;
    whenReady(this,
              attemptOnDevice(_devicePath.toStdString(),
                              [device = _devicePath.toStdString(), scenes = _scenesName] {
                                  return folderStamps(device, scenes);
                              }),
              [this, following](Attempt<std::string> stamps) {
                  _stampsAsked = false;
                  if (following != _following || !stamps.value || *stamps.value == _stamps)
                      return;
                  const bool first = _stamps.empty();
                  _stamps = *stamps.value;
                  if (!first)
                      noteChange();
              });
}

}  // namespace lanternmoth
