// The one service through which screens find and watch LanternMoth devices.
#pragma once

#include <QFuture>
#include <QList>
#include <QObject>

#include <functional>

#include "device/device_info.h"
#include "device/drive_finder.h"
#include "device/watched_drive_search.h"
#include "device_watcher.h"
#include "search_outcome.h"

namespace lanternmoth {

class DeviceManager {
public:
    static constexpr int kPollPeriodMs = 2000;

    static DeviceManager& instance();

    // One complete search on a worker thread: the devices in the order they were found,
    // or the failure's text.
    QFuture<SearchOutcome> findDevices() const;

    // A new watcher (owned by `parent`) that starts polling when its first listener
    // arrives. Each watcher has a search of its own that remembers the folders it has
    // seen, so that polls while nothing changes cost next to nothing.
    DeviceWatcher* watchDevices(QObject* parent) const;

    // Tests point the searches at folders of their own...
    void setSources(DriveSearchSources sources, WatchedSearchOptions options = {});
    // ...or replace both searches with a scripted one.
    void setSearch(DeviceWatcher::Search search);
    void setPollPeriodMs(int periodMs);

    // The folders the searches look through for LANTERNMOTH folders, as last set by
    // setSources (a scripted search keeps them): what the home screen tells the user.
    const std::vector<std::string>& scanRoots() const { return _scanRoots; }

private:
    DeviceManager();

    std::vector<std::string> _scanRoots;
    DeviceWatcher::Search _search;
    std::function<DeviceWatcher::Search()> _makeWatchSearch;
    int _pollPeriodMs = kPollPeriodMs;
};

}  // namespace lanternmoth
