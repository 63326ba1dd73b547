#include "device_session.h"

#include "device/device_failure_message.h"

namespace lanternmoth {

DeviceSession::DeviceSession(QObject* parent) : QObject(parent) {}

void DeviceSession::setDevicePath(const QString& path) {
    if (path == _devicePath)
        return;
    _devicePath = path;
    emit devicePathChanged();
    if (_started)
        load();
}

void DeviceSession::setPresent(bool present) {
    if (present == _present)
        return;
    _present = present;
    emit presentChanged();
}

void DeviceSession::componentComplete() {
    _started = true;
    load();
}

void DeviceSession::load() {
    // Looks at another device's path are of no use any more.
    _oldestWanted = _asked + 1;
    _loadState = Pending;
    emit loadsChanged();
    startLook(true);
}

int DeviceSession::reload() {
    startLook(true);
    return _asked;
}

void DeviceSession::deviceWritten(bool lookAgain) {
    const bool dropped = _asked > _generation && _asked >= _oldestWanted;
    _oldestWanted = _asked + 1;
    emit wroteDevice();
    if (lookAgain || dropped)
        startLook(false);
}

void DeviceSession::startLook(bool timed) {
    const int generation = ++_asked;
    if (!timed) {
        whenReady(this, refreshOnPool(_devicePath), [this, generation](Attempt<PreparedRefresh> result) {
            takeLook(generation, std::move(result));
        });
        return;
    }
    whenAnswered(
        this, refreshOnPool(_devicePath),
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

void DeviceSession::setAvailableScenes(QStringList scenes) {
    if (scenes == _availableScenes)
        return;
    _availableScenes = std::move(scenes);
    emit availableScenesChanged();
}

}  // namespace lanternmoth
