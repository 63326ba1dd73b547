// Says when a mount comes or goes anywhere on the machine: the kernel marks the mount table
// (/proc/self/mountinfo) with a priority event then. Nothing is read from a device.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <string>

namespace lanternmoth {

class MountTableNotifier : public QObject {
    Q_OBJECT

public:
    explicit MountTableNotifier(const std::string& mountTablePath = "/proc/self/mountinfo",
                                QObject* parent = nullptr);
    ~MountTableNotifier() override;

signals:
    void changed();

private:
    int _fd = -1;
    QSocketNotifier* _notifier = nullptr;
};

}  // namespace lanternmoth
