// Eject for the views: which device folders are mount points (only those offer Eject), and
// the eject itself, off the UI thread: the app's own work on the device is waited for, the
// file system written out (syncfs), then the system's disk service unmounts it and powers
// its drive off (udisks_eject.h). One object for the whole window, so that an eject asked on
// a device's screen still reports once the screen is gone.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <string>

#include "device/eject_words.h"

class QSocketNotifier;

namespace lanternmoth {

class DeviceEject : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Every folder that is a mount point now, in mount-table order.
    Q_PROPERTY(QStringList mountPoints READ mountPoints NOTIFY mountPointsChanged)
    // The devices being ejected now.
    Q_PROPERTY(QStringList ejecting READ ejecting NOTIFY ejectingChanged)

public:
    // How long the app's own reads and writes of the device may still take before an eject
    // gives up and asks to be tried again.
    static constexpr int kOwnWorkLimitMs = 15000;

    explicit DeviceEject(QObject* parent = nullptr);
    ~DeviceEject() override;

    QStringList mountPoints() const { return _mountPoints; }
    QStringList ejecting() const { return QStringList(_ejecting.cbegin(), _ejecting.cend()); }

    // A device folder that is not a mount point is a plain folder: nothing to eject.
    Q_INVOKABLE bool canEject(const QString& devicePath) const;
    Q_INVOKABLE void refreshMountPoints();
    // `title` names the device in the message ("LANTERNMOTH can now be safely removed.").
    Q_INVOKABLE void eject(const QString& devicePath, const QString& title);

    // The whole eject, blocking (what eject() runs on its thread).
    static EjectResult ejectNow(const std::string& devicePath);

    // Tests read another mount table (a file in mountinfo's format).
    static void setMountTablePath(const std::string& path);

signals:
    void mountPointsChanged();
    void ejectingChanged();
    void ejected(const QString& devicePath, const QString& message);
    void ejectFailed(const QString& devicePath, const QString& message);

private:
    void watchMountTable();

    QStringList _mountPoints;
    QSet<QString> _ejecting;
    bool _refreshing = false;
    bool _refreshAgain = false;
};

}  // namespace lanternmoth
