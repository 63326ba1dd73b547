/*
 * Keeps one search setup for the whole process and hands it out in two forms: a single background
 * search, and a factory that gives each new watcher its search. Replacing the setup affects only
 * searches and watchers asked for afterwards.
 */
#include "device_manager.h"

#include <memory>

namespace lanternmoth {

DeviceManager::DeviceManager() {
    setSources(DriveSearchSources::system());
}

DeviceManager& DeviceManager::instance() {
    static DeviceManager manager;
    return manager;
}

QFuture<SearchOutcome> DeviceManager::findDevices() const {
    return runSearchInBackground(_search);
}

DeviceWatcher* DeviceManager::watchDevices(QObject* parent) const {
    return new DeviceWatcher(_makeWatchSearch(), _pollPeriodMs, parent);
}

void DeviceManager::setSources(DriveSearchSources sources, WatchedSearchOptions options) {
    _scanRoots = sources.scanRoots;
    _search = [sources] { return findLanternMothDrives(sources); };
    _makeWatchSearch = [sources, options]() -> DeviceWatcher::Search {
        // Polls of one watcher never overlap, so its search needs no lock.
        auto watched = std::make_shared<WatchedDriveSearch>(sources, options);
        // The shared pointer lets copies of this function use the same remembered folders, which
        // live as long as the last copy.
        return [watched] { return watched->search(); };
    };
}

void DeviceManager::setSearch(DeviceWatcher::Search search) {
    _search = search;
    _makeWatchSearch = [search] { return search; };
}

void DeviceManager::setPollPeriodMs(int periodMs) {
    _pollPeriodMs = periodMs;
}

}  // namespace lanternmoth
