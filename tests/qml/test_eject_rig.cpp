/*
 * Makes devices out of tmpfs mounts and runs up to three helper processes beside them: a D-Bus
 * daemon, a disk service and a program that holds a file open. The constructor starts the daemon
 * and puts its address in the environment, which has to happen before this process first connects
 * to the system bus; a disk service started later inherits that address. When a reason for being
 * unavailable is set, there is no bus to work with, so that reason is to be looked at first.
 */
#include "test_eject_rig.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "device/mount_table.h"

namespace {

void endWithTheTests(QProcess& process) {
    // Runs in the child between fork and exec, so it has to be set before start(). The kernel then
    // kills the helper when the thread that started it ends, even if the tests crash and no
    // destructor runs.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

}  // namespace

TestEjectRig::TestEjectRig(QString mountsUnavailable) : _unavailable(std::move(mountsUnavailable)) {
    if (!_unavailable.isEmpty())
        return;
    endWithTheTests(_bus);
    _bus.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=" LANTERNMOTH_PRIVATE_BUS_CONFIG),
                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // The daemon prints its address on standard output, so the first output both shows that it is
    // up and supplies the line read below. A program that cannot be started ends up in this branch
    // too.
    if (!_bus.waitForReadyRead(10000)) {
        _unavailable = QStringLiteral("needs dbus-daemon (package dbus) for a bus of its own");
        return;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", _bus.readLine().trimmed());
}

TestEjectRig::~TestEjectRig() {
    // The holder goes before the mounts: a detached tmpfs lives on for as long as a file on it is
    // open.
    letGo();
    stopDiskService();
    unmountAll();
    _bus.kill();
    _bus.waitForFinished(5000);
}

QString TestEjectRig::mountDevice(const QString& folder) {
    const QString path = _dir.filePath(folder + QStringLiteral("/LANTERNMOTH"));
    QDir().mkpath(path);
    if (::mount("tmpfs", path.toUtf8().constData(), "tmpfs", 0, "size=1m") != 0)
        return {};
    _mounted << path;
    // Written after mounting, so that the files land on the tmpfs; written earlier, they would lie
    // hidden beneath it.
    write(path + "/showcard.json", R"({"scenes":"animations","order":["alpha","beta"]})");
    write(path + "/animations/alpha.json", R"({"name":"Alpha","frames":[[["text","A"]]]})");
    write(path + "/animations/beta.json", R"({"name":"Beta","frames":[[["fill",1]]]})");
    return path;
}

bool TestEjectRig::isMounted(const QString& path) const {
    const auto entries = lanternmoth::MountTable().read();
    // A mount table that cannot be read counts as not mounted.
    if (!entries)
        return false;
    for (const auto& entry : *entries) {
        if (entry.mountPoint == path.toStdString())
            return true;
    }
    return false;
}

QString TestEjectRig::read(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TestEjectRig::startDiskService(const QStringList& blocks) {
    stopDiskService();
    QStringList arguments;
    for (const QString& block : blocks)
        arguments << QStringLiteral("--block") << block;
    _service = std::make_unique<QProcess>();
    endWithTheTests(*_service);
    _service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _service->start(QStringLiteral(LANTERNMOTH_FAKE_UDISKS), arguments);
    // Only the line "ready" within ten seconds counts as success. After a failure the process
    // object stays until stopDiskService() or the next start clears it.
    return _service->waitForReadyRead(10000) && _service->readLine().trimmed() == "ready";
}

void TestEjectRig::stopDiskService() {
    if (!_service)
        return;
    _service->kill();
    _service->waitForFinished(5000);
    _service.reset();
}

QStringList TestEjectRig::calls() const {
    const QDBusReply<QStringList> reply =
        QDBusConnection::systemBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/fake"),
            QStringLiteral("org.lanternmoth.FakeUDisks"), QStringLiteral("Calls")));
    // A failed call gives the single entry "no answer", which keeps a service that cannot be
    // reached apart from one that was asked nothing and returns an empty list.
    return reply.isValid() ? reply.value() : QStringList{QStringLiteral("no answer")};
}

bool TestEjectRig::holdFile(const QString& path) {
    letGo();
    _holder = std::make_unique<QProcess>();
    endWithTheTests(*_holder);
    _holder->start(QStringLiteral("tail"), {QStringLiteral("-f"), path});
    if (!_holder->waitForStarted())
        return false;
    // Held once tail has the file open (its descriptors 0-2 are the pipes QProcess gave it).
    for (int i = 0; i < 500; ++i) {
        // Looked for up to 500 times, 10 ms apart, so it takes about five seconds to give up. The
        // process is then left for letGo() to end.
        if (QFileInfo::exists(QStringLiteral("/proc/%1/fd/3").arg(_holder->processId())))
            return true;
        QThread::msleep(10);
    }
    return false;
}

void TestEjectRig::letGo() {
    if (!_holder)
        return;
    _holder->kill();
    _holder->waitForFinished(5000);
    _holder.reset();
}

void TestEjectRig::unmountAll() {
    // MNT_DETACH takes the mount out of the tree even while a file on it is open. For a path that
    // a test has already ejected the call fails, and that result is ignored.
    for (const QString& path : std::as_const(_mounted))
        ::umount2(path.toUtf8().constData(), MNT_DETACH);
    _mounted.clear();
}
