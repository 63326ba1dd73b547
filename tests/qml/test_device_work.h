// Every device's work as the view tests steer it: held pending while `held` is set, as a
// slow file system would keep it, and let go when it is cleared.
#pragma once

#include <QObject>

#include <condition_variable>
#include <mutex>

class TestDeviceWork : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool held READ held WRITE setHeld)

public:
    TestDeviceWork();
    ~TestDeviceWork() override;

    bool held() const;
    void setHeld(bool held);

private:
    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _held = false;
};
