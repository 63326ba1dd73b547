// The device screen's walks as the view tests steer them: they can be held pending,
// made to fail, and counted; otherwise they walk the real folder. Also makes the fake
// devices those walks read.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "device/directory_summary.h"

class TestWalks : public QObject, public lanternmoth::TreeWalker {
    Q_OBJECT
    // Walks started while held wait until it is cleared.
    Q_PROPERTY(bool held READ held WRITE setHeld)
    // When not empty, every walk fails with this text.
    Q_PROPERTY(QString failure READ failure WRITE setFailure)
    Q_PROPERTY(int started READ started)
    // When not empty, the next walk that meets an entry of this name removes the whole
    // device folder right there, as a device pulled in the middle of the walk.
    Q_PROPERTY(QString removeDeviceAt READ removeDeviceAt WRITE setRemoveDeviceAt)

public:
    ~TestWalks() override;

    bool held() const;
    void setHeld(bool held);
    QString failure() const;
    void setFailure(const QString& failure);
    int started() const;
    QString removeDeviceAt() const;
    void setRemoveDeviceAt(const QString& name);

    // A new folder named LANTERNMOTH holding one file of `bytes` bytes and an empty
    // scenes folder; removed when the tests end.
    Q_INVOKABLE QString makeDevice(int bytes);

    // Run on worker threads.
    bool isFolder(const std::string& root) const override;
    void walk(const std::string& root,
              const std::function<void(const lanternmoth::TreeEntry&)>& visit) const override;

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _released;
    bool _held = false;
    QString _failure;
    mutable int _started = 0;
    mutable QString _removeDeviceAt;
    std::vector<std::unique_ptr<QTemporaryDir>> _devices;
};
