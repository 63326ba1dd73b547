#include "device_manager.h"

#include "device/drive_finder.h"

namespace lanternmoth {

DeviceManager::DeviceManager() : _search([] { return findLanternMothDrives(); }) {}

DeviceManager& DeviceManager::instance() {
    static DeviceManager manager;
    return manager;
}

QFuture<SearchOutcome> DeviceManager::findDevices() const {
    return runSearchInBackground(_search);
}

DeviceWatcher* DeviceManager::watchDevices(QObject* parent) const {
    return new DeviceWatcher(_search, _pollPeriodMs, parent);
}

void DeviceManager::setSearch(DeviceWatcher::Search search) {
    _search = std::move(search);
}

void DeviceManager::setPollPeriodMs(int periodMs) {
    _pollPeriodMs = periodMs;
}

}  // namespace lanternmoth
