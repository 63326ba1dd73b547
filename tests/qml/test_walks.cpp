/*
 * Steers folder walks from a test. isFolder() counts the call, waits out a hold and throws any set
 * failure; walk() can delete the device midway. Both otherwise pass on to the system walker.
 */
#include "test_walks.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

TestWalks::~TestWalks() {
    setHeld(false);
}

bool TestWalks::held() const {
    std::lock_guard lock(_mutex);
    return _held;
}

void TestWalks::setHeld(bool held) {
    {
        std::lock_guard lock(_mutex);
        _held = held;
    }
    // Several walks may be waiting on the one hold, so all are woken.
    _released.notify_all();
}

QString TestWalks::failure() const {
    std::lock_guard lock(_mutex);
    return _failure;
}

void TestWalks::setFailure(const QString& failure) {
    std::lock_guard lock(_mutex);
    _failure = failure;
}

int TestWalks::started() const {
    std::lock_guard lock(_mutex);
    return _started;
}

QString TestWalks::removeDeviceAt() const {
    std::lock_guard lock(_mutex);
    return _removeDeviceAt;
}

void TestWalks::setRemoveDeviceAt(const QString& name) {
    std::lock_guard lock(_mutex);
    _removeDeviceAt = name;
}

QString TestWalks::makeDevice(int bytes) {
    auto base = std::make_unique<QTemporaryDir>();
    const QString device = base->filePath(QStringLiteral("LANTERNMOTH"));
    QDir().mkpath(device + QStringLiteral("/animations"));
    QFile file(device + QStringLiteral("/showcard.json"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray(bytes, ' '));
    _devices.push_back(std::move(base));
    return device;
}

bool TestWalks::isFolder(const std::string& root) const {
    std::unique_lock lock(_mutex);
    // Counted before the wait, so a test can see that a held walk has begun.
    ++_started;
    // Waiting releases the mutex, which lets setHeld() in; a failure set during the hold is seen
    // below.
    _released.wait(lock, [this] { return !_held; });
    if (!_failure.isEmpty())
        throw std::runtime_error(_failure.toStdString());
    lock.unlock();
    return lanternmoth::systemTreeWalker().isFolder(root);
}

void TestWalks::walk(const std::string& root,
                     const std::function<void(const lanternmoth::TreeEntry&)>& visit) const {
    std::string removeAt;
    {
        std::lock_guard lock(_mutex);
        // The slash makes whole names match: "b.json" becomes "/b.json", which fits "x/b.json" but
        // not "x/ab.json". A bare "/" means nothing to remove.
        removeAt = "/" + _removeDeviceAt.toStdString();
        _removeDeviceAt.clear();
    }
    lanternmoth::systemTreeWalker().walk(root, [&](const lanternmoth::TreeEntry& entry) {
        visit(entry);
        if (removeAt != "/" && entry.path.ends_with(removeAt)) {
            QDir(QString::fromStdString(root)).removeRecursively();
            removeAt = "/";
        }
    });
}
