// The one service through which screens find and watch LanternMoth devices.
#pragma once

#include <QFuture>
#include <QList>
#include <QObject>

#include "device/device_info.h"
#include "device_watcher.h"
#include "search_outcome.h"

namespace lanternmoth {

class DeviceManager {
public:
    static constexpr int kPollPeriodMs = 2000;

    static DeviceManager& instance();

    // One search on a worker thread: the devices in the order they were found, or the
    // failure's text.
    QFuture<SearchOutcome> findDevices() const;

    // A new watcher (owned by `parent`) that starts polling when its first listener
    // arrives.
    DeviceWatcher* watchDevices(QObject* parent) const;

    // Tests replace the real search (mount table and scan folders) and the period.
    void setSearch(DeviceWatcher::Search search);
    void setPollPeriodMs(int periodMs);

private:
    DeviceManager();

    DeviceWatcher::Search _search;
    int _pollPeriodMs = kPollPeriodMs;
};

}  // namespace lanternmoth
