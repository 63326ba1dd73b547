// Follows an open device for what other programs change on it. The kernel's notes are
// gathered for a moment, so that a burst of changes (a folder of files copied over) costs
// one new look, not one per file. Where no watch can be placed, the watched folders and
// the playlist are looked at with one stat each every few seconds instead.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

#include "device/device_change_watch.h"
#include "device/mount_table.h"

namespace lanternmoth {

class DeviceChangeWatcher : public QObject {
    Q_OBJECT

public:
    explicit DeviceChangeWatcher(QObject* parent = nullptr);
    ~DeviceChangeWatcher() override;

    // What a look places its watches with, just before it reads the device.
    std::shared_ptr<DeviceChangeWatch> watch() const { return _watch; }
    // A look at the device at `devicePath` placed its watches (`watched`), or could not:
    // then the root, the playlist and the scenes folder `scenesName` are stamped at a pace.
    void lookPlaced(bool watched, const QString& devicePath, const std::string& scenesName);
    void stop();
    // A look at the device starts now: it covers every change noted so far.
    void lookStarting();

    // How long changes are gathered after the last one, and at most after the first; while
    // another program still writes a file of the device, at most kLongestWritingMs.
    static constexpr int kQuietMs = 200;
    static constexpr int kLongestMs = 1000;
    static constexpr int kLongestWritingMs = 5000;
    static constexpr int kPacedLookMs = 3000;

signals:
    // Something the page shows may have changed: time for one new look.
    void changed();
    // The device's root went away under the watch (unmounted, removed): its path is then
    // stamped at a pace, and a folder there again is a change.
    void rootGone();

private:
    void readChanges();
    void rootWent();
    void noteChange();
    void changesSettled();
    void lookAtStamps();

    std::shared_ptr<DeviceChangeWatch> _watch;
    QSocketNotifier* _notifier = nullptr;
    // A file system mounted or unmounted anywhere: the device's path may lead to another
    // root now (mounted over the folder that was watched), which no watch there tells.
    // Whether the mounts at, above or below the device's folder changed since last asked.
    bool takeMountsAround();
    std::vector<MountEntry> _mountsAround;
    QTimer _quiet;
    QTimer _longest;
    bool _gathering = false;
    QElapsedTimer _gatheringSince;
    // Paced looks where the kernel placed no watch.
    QTimer _paced;
    QString _devicePath;
    std::string _scenesName;
    std::string _stamps;
    // Stamps no folder has: the root had gone, so whatever is stamped next is new.
    static constexpr const char* kRootGoneStamps = "gone";
    bool _stampsAsked = false;  // a hung device gets one stat at a time
    int _following = 0;         // counts stops: stamps asked before one are not taken in
};

}  // namespace lanternmoth
