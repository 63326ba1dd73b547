// Keeps the list of mounted LanternMoth devices current while someone listens: polls at
// once and every period, and also as soon as the system's mount table changes. Emits a
// list only when the set of devices changed (the first poll always emits). Polls never
// overlap, so a search may keep state from one poll to the next.
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "device/device_info.h"
#include "device/device_list_change.h"
#include "search_outcome.h"

class QSocketNotifier;

namespace lanternmoth {

class DeviceWatcher : public QObject {
    Q_OBJECT

public:
    using Search = std::function<std::vector<std::string>()>;

    DeviceWatcher(Search search, int periodMs, QObject* parent = nullptr);
    ~DeviceWatcher() override;

    // The first listener starts the polling; when the last one leaves the watcher stops
    // and closes for good (watch again with a new watcher).
    void addListener();
    void removeListener();

    bool isPolling() const { return _timer.isActive(); }
    bool isClosed() const { return _closed; }

signals:
    // Sorted by path. Always delivered in a later turn of the event loop.
    void devicesChanged(const QList<lanternmoth::DeviceInfo>& devices);
    // A poll failed; polling goes on.
    void searchFailed(const QString& failureText);

private:
    void pollOnce();
    void emitIfChanged(std::vector<std::string> paths);
    void watchMountTable();
    void stopWatchingMountTable();

    Search _search;
    QTimer _timer;
    DeviceListChangeFilter _changes;
    QSocketNotifier* _mountTableNotifier = nullptr;
    int _mountTableFd = -1;
    int _listeners = 0;
    bool _closed = false;
    bool _pollRunning = false;
    bool _pollAgainWhenDone = false;
};

}  // namespace lanternmoth
