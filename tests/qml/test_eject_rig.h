// What the views' eject tests stand on: devices that are real small tmpfs mounts in a mount
// namespace of the test's own, a bus of its own given to the app as the system bus, and the
// stand-in disk service (fake_udisks) on it. The app's device search looks only below the
// rig's folder.
#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TestEjectRig : public QObject {
    Q_OBJECT
    // Why the rig cannot stand here (not root, no dbus-daemon); empty when it can.
    Q_PROPERTY(QString unavailable READ unavailable CONSTANT)
    Q_PROPERTY(QString root READ root CONSTANT)

public:
    // `mountsUnavailable`: why no mount namespace could be entered (before any thread ran).
    explicit TestEjectRig(QString mountsUnavailable);
    ~TestEjectRig() override;

    QString unavailable() const { return _unavailable; }
    QString root() const { return _dir.path(); }

    // A 1 MB tmpfs at ROOT/<folder>/LANTERNMOTH with a playlist of two scenes; its path.
    Q_INVOKABLE QString mountDevice(const QString& folder);
    Q_INVOKABLE bool isMounted(const QString& path) const;
    Q_INVOKABLE QString read(const QString& path) const;
    // Starts the disk service with these blocks ("ID:DRIVE:CANPOWEROFF:ANSWER:MOUNTPOINT").
    Q_INVOKABLE bool startDiskService(const QStringList& blocks);
    Q_INVOKABLE void stopDiskService();
    // What the disk service was asked to do, in order.
    Q_INVOKABLE QStringList calls() const;
    // A program (tail) keeping a file open until let go.
    Q_INVOKABLE bool holdFile(const QString& path);
    Q_INVOKABLE void letGo();
    // Unmounts what the tests left mounted.
    Q_INVOKABLE void unmountAll();

private:
    QString _unavailable;
    QTemporaryDir _dir;
    QProcess _bus;
    std::unique_ptr<QProcess> _service;
    std::unique_ptr<QProcess> _holder;
    QStringList _mounted;
};
