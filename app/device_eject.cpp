#include "device_eject.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "device/mount_table.h"
#include "device_work.h"
#include "future_result.h"
#include "mount_table_notifier.h"
#include "udisks_eject.h"

namespace lanternmoth {

namespace {

std::mutex& mountTablePathMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& mountTablePathStore() {
    static std::string path = "/proc/self/mountinfo";
    return path;
}

std::string currentMountTablePath() {
    std::lock_guard lock(mountTablePathMutex());
    return mountTablePathStore();
}

QStringList readEjectableMountPoints() {
    QStringList points;
    if (const auto entries = MountTable(currentMountTablePath()).read()) {
        for (const MountEntry& entry : *entries)
            points << QString::fromStdString(entry.mountPoint);
    }
    return points;
}

// How many file systems are mounted at the folder now: more than one are stacked there.
qsizetype mountsAtNow(const std::string& devicePath) {
    return readEjectableMountPoints().count(QString::fromStdString(devicePath));
}

// One thread for every eject: each waits for its device and the disk service, which a polkit
// question can hold for minutes. Never destroyed, like the devices' threads.
QThreadPool& ejectThread() {
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *pool;
}

// The mount table is read on a thread of its own: the search's thread may be walking a large
// tree for seconds, and the eject's may wait minutes for the user's password.
QThreadPool& mountTableThread() {
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *pool;
}

EjectResult ejectFlushFailed(int error) {
    return EjectResult{EjectEnd::FlushFailed, {}, std::strerror(error)};
}

}  // namespace

DeviceEject::DeviceEject(QObject* parent) : QObject(parent) {
    watchMountTable();
    refreshMountPoints();
}

DeviceEject::~DeviceEject() = default;

void DeviceEject::setMountTablePath(const std::string& path) {
    std::lock_guard lock(mountTablePathMutex());
    mountTablePathStore() = path;
}

bool DeviceEject::canEject(const QString& devicePath) const {
    return _mountPoints.contains(devicePath);
}

void DeviceEject::watchMountTable() {
    auto* mountTable = new MountTableNotifier(currentMountTablePath(), this);
    connect(mountTable, &MountTableNotifier::changed, this, &DeviceEject::refreshMountPoints);
}

void DeviceEject::refreshMountPoints() {
    if (_refreshing) {
        _refreshAgain = true;
        return;
    }
    _refreshing = true;
    whenReady(this, QtConcurrent::run(&mountTableThread(), readEjectableMountPoints),
              [this](QStringList points) {
                  _refreshing = false;
                  if (points != _mountPoints) {
                      _mountPoints = points;
                      emit mountPointsChanged();
                  }
                  if (std::exchange(_refreshAgain, false))
                      refreshMountPoints();
              });
}

void DeviceEject::eject(const QString& devicePath, const QString& title) {
    if (_ejecting.contains(devicePath))
        return;
    _ejecting.insert(devicePath);
    emit ejectingChanged();
    const std::string path = devicePath.toStdString();
    whenReady(this, QtConcurrent::run(&ejectThread(), [path] { return ejectNow(path); }),
              [this, devicePath, title](EjectResult result) {
                  _ejecting.remove(devicePath);
                  emit ejectingChanged();
                  const QString message =
                      QString::fromStdString(ejectMessage(title.toStdString(), result));
                  refreshMountPoints();
                  if (result.end == EjectEnd::Ejected)
                      emit ejected(devicePath, message);
                  else
                      emit ejectFailed(devicePath, message);
              });
}

EjectResult DeviceEject::ejectNow(const std::string& devicePath) {
    // Saves, restores and reads of this device finish first: they run on its own threads.
    if (!deviceThreads(devicePath).waitForDone(kOwnWorkLimitMs))
        return EjectResult{EjectEnd::StillWriting, {}, {}};
    const qsizetype mounts = mountsAtNow(devicePath);
    if (mounts == 0)
        return EjectResult{EjectEnd::NotAMountPoint, {}, {}};
    // Another file system over the device's (one the disk service may not know): the folder
    // shows the one on top, which the flush and an unmount at the folder would take.
    if (mounts > 1)
        return EjectResult{
            EjectEnd::Failed, {}, "more than one file system is mounted at its folder"};
    // What the kernel still caches for the drive goes to it now, where a failure can still
    // be told, rather than during the unmount. The folder is closed again before the unmount,
    // which it would otherwise keep busy.
    const int folder = ::open(devicePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT ? EjectResult{EjectEnd::NotAMountPoint, {}, {}}
                               : ejectFlushFailed(errno);
    const int flushed = ::syncfs(folder);
    const int flushError = errno;
    ::close(folder);
    if (flushed != 0)
        return ejectFlushFailed(flushError);
    return ejectThroughUDisks(devicePath);
}

}  // namespace lanternmoth
