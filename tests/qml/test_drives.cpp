/*
 * Answers the device search from values a test sets. After an optional delay, search() scans the
 * chosen folder, else throws the set failure, else returns the listed paths. One mutex guards
 * these values, as setters and searches may run on different threads.
 */
#include "test_drives.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "device/drive_finder.h"

QStringList TestDrives::paths() const {
    std::lock_guard lock(_mutex);
    return _paths;
}

void TestDrives::setPaths(const QStringList& paths) {
    std::lock_guard lock(_mutex);
    _paths = paths;
}

QString TestDrives::failure() const {
    std::lock_guard lock(_mutex);
    return _failure;
}

void TestDrives::setFailure(const QString& failure) {
    std::lock_guard lock(_mutex);
    _failure = failure;
}

int TestDrives::delayMs() const {
    std::lock_guard lock(_mutex);
    return _delayMs;
}

void TestDrives::setDelayMs(int delayMs) {
    std::lock_guard lock(_mutex);
    _delayMs = delayMs;
}

QString TestDrives::scanRoot() const {
    std::lock_guard lock(_mutex);
    return _scanRoot;
}

void TestDrives::setScanRoot(const QString& scanRoot) {
    std::lock_guard lock(_mutex);
    _scanRoot = scanRoot;
}

std::vector<std::string> TestDrives::search() {
    // delayMs() takes and releases the mutex itself, so setters can still change the outcome
    // during the sleep. Locking before this line would deadlock, since std::mutex is not
    // recursive.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs()));
    std::lock_guard lock(_mutex);
    if (!_scanRoot.isEmpty()) {
        lanternmoth::DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                                {_scanRoot.toStdString()}};
        return lanternmoth::findLanternMothDrives(sources);
    }
    if (!_failure.isEmpty())
        throw std::runtime_error(_failure.toStdString());
    std::vector<std::string> found;
    for (const QString& path : _paths)
        found.push_back(path.toStdString());
    return found;
}
