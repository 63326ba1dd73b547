// The home screen's state: the devices shown as tiles and whether the first result is
// still awaited. Follows the watcher from the moment the screen is complete (and the
// window has shown its first frame) until it is destroyed; the watcher's first poll gives
// the first list.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>

#include "device/device_info.h"

namespace lanternmoth {

class DeviceWatcher;

class MyHomePageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Each device as {path, name, title}; title is the text under the tile's picture and
    // over its screen (with the folder it sits in when another device reads the same).
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY devicesChanged)
    // Where the search looks for LANTERNMOTH folders, for the user: "/media, /mnt and /Volumes".
    Q_PROPERTY(QString searchPlaces READ searchPlaces CONSTANT)

public:
    explicit MyHomePageState(QObject* parent = nullptr);
    ~MyHomePageState() override;

    QVariantList devices() const { return _devices; }
    bool isLoading() const { return _isLoading; }
    QString searchPlaces() const;

    // The side of every tile for a list area of the given size and a label width.
    Q_INVOKABLE static double tileSide(double areaWidth, double areaHeight, double labelWidth);

    void classBegin() override {}
    void componentComplete() override;

signals:
    // Just before the list is replaced: what the screen keeps across the new list (where the
    // keyboard is) is taken now.
    void devicesAboutToChange();
    void devicesChanged();
    // A search failed; the text is the message for the user.
    void errorOccurred(const QString& message);

private:
    void showDevices(const QList<DeviceInfo>& devices);
    void showFailure(const QString& failureText);

    QVariantList _devices;
    bool _isLoading = true;
    DeviceWatcher* _subscription = nullptr;
};

}  // namespace lanternmoth
