#include "device_session.h"

#include <QPointer>

#include "content/scene_scan.h"
#include "device/device_failure_message.h"

namespace lanternmoth {

DeviceSession::DeviceSession(QObject* parent)
    : QObject(parent) {
    connect(&_changes, &DeviceChangeWatcher::changed, this, &DeviceSession::lookAfterOutsideChange);
}

void DeviceSession::setDevicePath(const QString& path) {
    if (path == _devicePath)
        return;
    _devicePath = path;
    _changes.stop();
    emit devicePathChanged();
    if (_started)
        load();
}

void DeviceSession::setPresent(bool present) {
    if (present == _present)
        return;
    _present = present;
    emit mountPointLeftChanged();  // available changes with it
    // A device gone leaves an empty mount point: nothing there is the device's. Back again,
    // it is looked at and watched once more.
    if (!present)
        _changes.stop();
    emit presentChanged();
    // Back, it may hold what changed while it was gone.
    if (present)
        lookAfterOutsideChange();
}

void DeviceSession::componentComplete() {
    _started = true;
    load();
}

void DeviceSession::load() {
    // Looks at another device's path are of no use any more.
    _oldestWanted = _asked + 1;
    _openedOnMountPoint.reset();
    setMountPointLeft(false);
    _loadState = Pending;
    emit loadsChanged();
    startLook(true);
}

int DeviceSession::reload() {
    startLook(true);
    return _asked;
}

void DeviceSession::deviceWritten(bool lookAgain, bool playlistChanged) {
    const bool dropped = _asked > _generation && _asked >= _oldestWanted;
    _oldestWanted = _asked + 1;
    emit wroteDevice();
    if (lookAgain || dropped || playlistChanged)
        startLook(false);
    if (playlistChanged)
        _ownPlaylistChangeLook = _asked;
}

std::shared_ptr<void> DeviceSession::writing() {
    ++_writesUnderWay;
    return std::shared_ptr<void>(nullptr, [session = QPointer<DeviceSession>(this)](void*) {
        if (session && --session->_writesUnderWay == 0)
            session->lookEnded();
    });
}

void DeviceSession::setHoldLooks(bool hold) {
    if (hold == holdLooks())
        return;
    _held = hold ? writing() : nullptr;
    emit holdLooksChanged();
}

void DeviceSession::lookAfterOutsideChange() {
    if (!_present || !_started)
        return;
    if (_writesUnderWay > 0 || (_asked > _generation && _asked >= _oldestWanted)) {
        _lookAgain = true;  // the look under way began before the change
        return;
    }
    startLook(false);
}

void DeviceSession::lookEnded() {
    if (std::exchange(_lookAgain, false))
        lookAfterOutsideChange();
}

std::string DeviceSession::scenesFolderToWatch() const {
    return scenesNameOfPlaylist(_look ? std::optional(_look->loaded.playlistText) : std::nullopt);
}

std::shared_ptr<DeviceChangeWatch> DeviceSession::watchForLook() const {
    return _present ? _changes.watch() : nullptr;
}

void DeviceSession::startLook(bool timed) {
    _changes.lookStarting();
    _lookAgain = false;
    const int generation = ++_asked;
    if (!timed) {
        whenReady(this, refreshOnPool(_devicePath, watchForLook(), scenesFolderToWatch()),
                  [this, generation](Attempt<PreparedRefresh> result) {
                      takeLook(generation, std::move(result));
                  });
        return;
    }
    whenAnswered(
        this, refreshOnPool(_devicePath, watchForLook(), scenesFolderToWatch()),
        [this, generation](Attempt<PreparedRefresh> result) {
            takeLook(generation, std::move(result));
        },
        [this, generation] {
            if (generation < _oldestWanted)
                return;
            // Both lists say so in their place; looks still under way are dropped when
            // they end.
            _oldestWanted = _asked + 1;
            _loadState = Failed;
            _loadError = deviceNotRespondingText();
            setAvailableScenes({});
            emit loadsChanged();
            emit lookFailed(generation, false);
        },
        [] {});
}

void DeviceSession::takeLook(int generation, Attempt<PreparedRefresh> result) {
    if (generation < _oldestWanted || generation <= _generation)
        return;
    if (_writesUnderWay > 0 && _loadState == Done) {
        // Taken while the page writes, it may hold the write half done: one more look
        // follows when the writes end. This look and any asked before it are over: none
        // counts as under way any more, or that one would wait for them for good.
        _lookAgain = true;
        _oldestWanted = _asked + 1;
        return;
    }
    if (result.value && !isOfTheDevice(*result.value)) {
        // Not shown, as if it had not been taken; and no look counts as under way any more,
        // or the next change would wait for this one for good.
        if (generation == _asked) {
            _oldestWanted = _asked + 1;
            lookEnded();
        }
        return;
    }
    if (generation == _asked)
        lookEnded();
    if (!result.value) {
        // A reload that fails leaves the lists as they were; a first look says why.
        if (_loadState == Pending) {
            _loadState = Failed;
            _loadError = result.failure;
            setAvailableScenes({});
            emit loadsChanged();
        }
        emit lookFailed(generation, true);
        return;
    }
    _generation = generation;
    _look = std::make_shared<PreparedRefresh>(std::move(*result.value));
    const LoadedOrder& loaded = _look->loaded;
    _loadState = Done;
    _loadError.clear();
    _playlistProblem = QString::fromStdString(loaded.playlistProblem);
    _playlistRead = loaded.playlistRead;
    _playlistReplaceable = loaded.playlistReplaceable;
    setAvailableScenes(_look->availableScenes);
    if (_present)
        _changes.lookPlaced(_look->watched, _devicePath, scenesFolderToWatch());
    emit lookChanged();
    emit loadsChanged();
}

void DeviceSession::playlistWritten(std::string bytes) {
    if (_look)
        _look->loaded.playlistText = std::move(bytes);
    if (!_playlistProblem.isEmpty() || !_playlistRead) {
        _playlistProblem.clear();
        _playlistReplaceable = false;
        _playlistRead = true;
        emit loadsChanged();
    }
    deviceWritten(false);
}

bool DeviceSession::isOfTheDevice(const PreparedRefresh& look) {
    if (!_openedOnMountPoint)
        _openedOnMountPoint = look.mountPoint;
    // Unmounted, the drive leaves its folder behind, most often empty: shown, it would turn
    // every entry into one not on the device. Mounted again, it is followed as before.
    setMountPointLeft(*_openedOnMountPoint && !look.mountPoint);
    return !_mountPointLeft;
}

void DeviceSession::setMountPointLeft(bool left) {
    if (left == _mountPointLeft)
        return;
    _mountPointLeft = left;
    emit mountPointLeftChanged();
}

void DeviceSession::setAvailableScenes(QStringList scenes) {
    if (scenes == _availableScenes)
        return;
    _availableScenes = std::move(scenes);
    emit availableScenesChanged();
}

}  // namespace lanternmoth
