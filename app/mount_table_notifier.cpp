#include "mount_table_notifier.h"

#include <fcntl.h>
#include <unistd.h>

namespace lanternmoth {

MountTableNotifier::MountTableNotifier(const std::string& mountTablePath, QObject* parent)
    : QObject(parent), _fd(::open(mountTablePath.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (_fd < 0)
        return;
    _notifier = new QSocketNotifier(_fd, QSocketNotifier::Exception, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] {
        // Read through, so that the mark is taken whatever the kernel's poll does with it.
        char buffer[4096];
        ::lseek(_fd, 0, SEEK_SET);
        while (::read(_fd, buffer, sizeof buffer) > 0) {
        }
        emit changed();
    });
}

MountTableNotifier::~MountTableNotifier() {
    delete _notifier;
    if (_fd >= 0)
        ::close(_fd);
}

}  // namespace lanternmoth
