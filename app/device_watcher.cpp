#include "device_watcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFuture>
#include <QSocketNotifier>

#include "future_result.h"
#include "search_outcome.h"

namespace lanternmoth {

DeviceWatcher::DeviceWatcher(Search search, int periodMs, QObject* parent)
    : QObject(parent), _search(std::move(search)) {
    _timer.setInterval(periodMs);
    // A tick that meets a running poll is skipped, so slow searches never pile up.
    connect(&_timer, &QTimer::timeout, this, [this] {
        if (!_pollRunning)
            pollOnce();
    });
}

DeviceWatcher::~DeviceWatcher() {
    stopWatchingMountTable();
}

void DeviceWatcher::stopWatchingMountTable() {
    delete _mountTableNotifier;
    _mountTableNotifier = nullptr;
    if (_mountTableFd >= 0)
        ::close(_mountTableFd);
    _mountTableFd = -1;
}

void DeviceWatcher::addListener() {
    if (_closed)
        return;
    if (++_listeners > 1)
        return;
    pollOnce();
    _timer.start();
    watchMountTable();
}

void DeviceWatcher::removeListener() {
    if (_closed || _listeners == 0)
        return;
    if (--_listeners > 0)
        return;
    _timer.stop();
    _closed = true;
    stopWatchingMountTable();
    // What the search remembers (and the folder watches it holds) goes now, or with the
    // poll still under way.
    _search = nullptr;
}

void DeviceWatcher::pollOnce() {
    _pollRunning = true;
    whenReady(this, runSearchInBackground(_search), [this](SearchOutcome outcome) {
        _pollRunning = false;
        if (_closed)
            return;  // a poll that outlived the last listener emits nothing
        if (_pollAgainWhenDone) {
            // The mount table changed while this search ran; its result may be stale.
            _pollAgainWhenDone = false;
            pollOnce();
        }
        if (!outcome.failure.isEmpty()) {
            emit searchFailed(outcome.failure);
            return;
        }
        emitIfChanged(std::move(outcome.paths));
    });
}

void DeviceWatcher::emitIfChanged(std::vector<std::string> paths) {
    const auto changed = _changes.offer(std::move(paths));
    if (changed)
        emit devicesChanged(devicesFromPaths(*changed));
}

// A freshly mounted gadget shows up at once instead of at the next tick. The kernel marks
// /proc/self/mountinfo with a priority event whenever a mount comes or goes.
void DeviceWatcher::watchMountTable() {
    _mountTableFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (_mountTableFd < 0)
        return;
    _mountTableNotifier = new QSocketNotifier(_mountTableFd, QSocketNotifier::Exception, this);
    connect(_mountTableNotifier, &QSocketNotifier::activated, this, [this] {
        if (_pollRunning) {
            _pollAgainWhenDone = true;
        } else {
            pollOnce();
        }
    });
}

}  // namespace lanternmoth
