// Eject against a stand-in for the system's disk service (fake_udisks) on a bus of the test's
// own, given to the app as its system bus (DBUS_SYSTEM_BUS_ADDRESS, as D-Bus clients take
// it). The devices are small tmpfs mounts made in a mount namespace of the test's own, which
// the stand-in, a child of the test, shares: they are gone with the test, and nothing outside
// sees them. Tests that need a mount skip where the machine does not allow one (not root).
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "device/mount_table.h"
#include "device_eject.h"
#include "device_files.h"
#include "device_manager.h"
#include "device_watcher.h"
#include "device_work.h"
#include "private_mount_namespace.h"

using namespace lanternmoth;
using lanternmoth::testing::readFile;
using lanternmoth::testing::writeFile;

namespace {

QString g_noMounts;

// Helpers of the test end with it, even when it dies.
void endWithTheTest(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

bool isMountPoint(const QString& path) {
    const auto entries = MountTable().read();
    return entries && std::any_of(entries->begin(), entries->end(), [&](const MountEntry& entry) {
               return entry.mountPoint == path.toStdString();
           });
}

class FakeUDisks {
public:
    // Each block as "ID:DRIVE:CANPOWEROFF:ANSWER:MOUNTPOINT"; `more` as fake_udisks takes it
    // ("--also", "--sibling").
    explicit FakeUDisks(const QStringList& blocks, const QStringList& more = {}) {
        QStringList arguments;
        for (const QString& block : blocks)
            arguments << QStringLiteral("--block") << block;
        arguments << more;
        endWithTheTest(_process);
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QStringLiteral(LANTERNMOTH_FAKE_UDISKS), arguments);
        _ready = _process.waitForReadyRead(10000) && _process.readLine().trimmed() == "ready";
    }
    ~FakeUDisks() {
        _process.kill();
        _process.waitForFinished(5000);
    }
    bool ready() const { return _ready; }

    QStringList calls() const {
        const QDBusReply<QStringList> reply =
            QDBusConnection::systemBus().call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/fake"),
                QStringLiteral("org.lanternmoth.FakeUDisks"), QStringLiteral("Calls")));
        return reply.isValid() ? reply.value() : QStringList{QStringLiteral("no answer")};
    }

private:
    QProcess _process;
    bool _ready = false;
};

}  // namespace

class DeviceEjectTest : public QObject {
    Q_OBJECT

    QProcess _bus;
    std::unique_ptr<QTemporaryDir> _dir;
    QStringList _mounted;

    QString path(const QString& relative) const { return _dir->filePath(relative); }

    // A 1 MB tmpfs at a new folder, holding the device's playlist.
    bool mountDevice(const QString& relative) {
        const QString folder = path(relative);
        QDir().mkpath(folder);
        if (::mount("tmpfs", folder.toUtf8().constData(), "tmpfs", 0, "size=1m") != 0)
            return false;
        _mounted << folder;
        writeFile(folder + "/showcard.json", R"({"scenes":"animations","order":[]})");
        return true;
    }

    static QString block(const QString& id, const QString& drive, bool canPowerOff,
                         const QString& answer, const QString& mountPoint) {
        return QStringList{id, drive, canPowerOff ? "1" : "0", answer, mountPoint}.join(':');
    }

    // What the eject said: {true, message} when it ejected.
    static std::pair<bool, QString> ejectAndWait(DeviceEject& eject, const QString& devicePath) {
        QSignalSpy ejected(&eject, &DeviceEject::ejected);
        QSignalSpy failed(&eject, &DeviceEject::ejectFailed);
        eject.eject(devicePath, QStringLiteral("LANTERNMOTH"));
        if (!QTest::qWaitFor([&] { return ejected.count() + failed.count() > 0; }, 30000))
            return {false, QStringLiteral("no answer")};
        const auto& spy = ejected.isEmpty() ? failed : ejected;
        if (spy.first().at(0).toString() != devicePath)
            return {false, QStringLiteral("answered for another device")};
        return {!ejected.isEmpty(), spy.first().at(1).toString()};
    }

private slots:
    void initTestCase() {
        // Nothing of the machine's own buses is asked.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lanternmoth-tests");
        endWithTheTest(_bus);
        _bus.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=" LANTERNMOTH_PRIVATE_BUS_CONFIG),
                    QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!_bus.waitForReadyRead(10000))
            QSKIP("needs dbus-daemon (package dbus) for a bus of its own");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", _bus.readLine().trimmed());
        QVERIFY(QDBusConnection::systemBus().isConnected());
    }
    void cleanupTestCase() {
        _bus.kill();
        _bus.waitForFinished(5000);
    }
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        DeviceEject::setMountTablePath("/proc/self/mountinfo");
    }
    void cleanup() {
        waitForDeviceWork(30000);
        for (const QString& folder : std::as_const(_mounted))
            ::umount2(folder.toUtf8().constData(), MNT_DETACH);
        _mounted.clear();
        _dir.reset();
    }

    void ejectsTheOneDeviceMountedAtItsFolderAndPowersOffOnlyItsDrive() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("a/LANTERNMOTH") && mountDevice("b/LANTERNMOTH"));
        const QString a = path("a/LANTERNMOTH"), b = path("b/LANTERNMOTH");
        writeFile(b + "/animations/sunrise.json", R"({"name":"Sunrise"})");
        // Mount points that a loose match would take for the device's: its parent, a
        // sibling whose name starts with its own, the device's folder with a closing slash.
        FakeUDisks udisks({block("sdc1", "Reader_slot1", true, "unmount", path("a")),
                           block("sdd1", "Reader_slot2", true, "unmount", a + "2"),
                           block("sde1", "Reader_slot3", true, "unmount", a + "/"),
                           block("sdf1", "Gadget_A", true, "unmount", a),
                           block("sdg1", "Gadget_B", false, "unmount", b)});
        QVERIFY(udisks.ready());

        DeviceManager::instance().setSources(
            {[] { return std::optional<std::string>(""); }, {_dir->path().toStdString()}});
        DeviceWatcher* watcher = DeviceManager::instance().watchDevices(this);
        QList<DeviceInfo> listed;
        connect(watcher, &DeviceWatcher::devicesChanged, this,
                [&listed](const QList<DeviceInfo>& devices) { listed = devices; });
        watcher->addListener();
        QTRY_COMPARE(listed.size(), 2);

        DeviceEject eject;
        QTRY_VERIFY(eject.canEject(a) && eject.canEject(b));
        QCOMPARE(ejectAndWait(eject, a),
                 std::make_pair(true, QStringLiteral("LANTERNMOTH can now be safely removed.")));
        QCOMPARE(udisks.calls(),
                 (QStringList{"Unmount /org/freedesktop/UDisks2/block_devices/sdf1",
                              "PowerOff /org/freedesktop/UDisks2/drives/Gadget_A"}));
        QVERIFY(!isMountPoint(a));
        QTRY_VERIFY(!eject.canEject(a));
        // The list follows the unmount: only the other device is left, untouched.
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(QString::fromStdString(listed.first().path), b);
        QVERIFY(isMountPoint(b));
        QCOMPARE(readFile(b + "/animations/sunrise.json"), QByteArray(R"({"name":"Sunrise"})"));

        // A drive that cannot power off is unmounted only.
        QCOMPARE(ejectAndWait(eject, b).first, true);
        QCOMPARE(udisks.calls().mid(2),
                 QStringList{"Unmount /org/freedesktop/UDisks2/block_devices/sdg1"});
        QTRY_COMPARE(listed.size(), 0);
        watcher->removeListener();
    }

    void aDriveWithAnotherFileSystemStillMountedStaysPoweredOn() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH"));
        const QString device = path("LANTERNMOTH");
        // The gadget's second partition, mounted elsewhere.
        FakeUDisks udisks({block("sdb1", "Gadget", true, "unmount", device),
                           block("sdb2", "Gadget", true, "unmount", path("other"))});
        QVERIFY(udisks.ready());
        DeviceEject eject;
        QCOMPARE(ejectAndWait(eject, device).first, true);
        QCOMPARE(udisks.calls(),
                 QStringList{"Unmount /org/freedesktop/UDisks2/block_devices/sdb1"});
    }

    void aCardReadersOtherSlotsKeepTheirPower() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH") && mountDevice("card"));
        const QString device = path("LANTERNMOTH"), card = path("card");
        writeFile(card + "/photo.jpg", "photo");
        // Two slots of one reader: each a drive of its own, one physical device. Powering off
        // either powers off the reader, with the card in the other slot.
        FakeUDisks udisks(
            {block("sdb1", "Reader_slot1", true, "unmount", device),
             block("sdc1", "Reader_slot2", true, "unmount", card)},
            {"--sibling", "Reader_slot1:reader-1234", "--sibling", "Reader_slot2:reader-1234"});
        QVERIFY(udisks.ready());
        DeviceEject eject;
        QCOMPARE(ejectAndWait(eject, device),
                 std::make_pair(true, QStringLiteral("LANTERNMOTH can now be safely removed.")));
        QCOMPARE(udisks.calls(),
                 QStringList{"Unmount /org/freedesktop/UDisks2/block_devices/sdb1"});
        QVERIFY(isMountPoint(card));
        QCOMPARE(readFile(card + "/photo.jpg"), QByteArray("photo"));
    }

    void aLoneDriveWithASiblingIdIsPoweredOff() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH"));
        const QString device = path("LANTERNMOTH");
        FakeUDisks udisks({block("sdb1", "Gadget", true, "unmount", device)},
                          {"--sibling", "Gadget:gadget-1"});
        QVERIFY(udisks.ready());
        DeviceEject eject;
        QCOMPARE(ejectAndWait(eject, device).first, true);
        QCOMPARE(udisks.calls(), (QStringList{"Unmount /org/freedesktop/UDisks2/block_devices/sdb1",
                                              "PowerOff /org/freedesktop/UDisks2/drives/Gadget"}));
    }

    // The device's file system mounted at a second folder too (a bind mount): the disk
    // service unmounts one of them, and which one is its choice. Neither is touched.
    void aFileSystemMountedAtAnotherFolderTooIsNotEjected() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH"));
        const QString device = path("LANTERNMOTH"), elsewhere = path("elsewhere");
        QDir().mkpath(elsewhere);
        QCOMPARE(::mount(device.toUtf8().constData(), elsewhere.toUtf8().constData(), nullptr,
                         MS_BIND, nullptr),
                 0);
        _mounted << elsewhere;
        const QString expected =
            QStringLiteral("LANTERNMOTH could not be ejected: it is also mounted at %1.")
                .arg(elsewhere);
        // Listed first at the device's folder, then with the device's folder second: the
        // one the service would unmount is the other folder's then.
        const QStringList orders[] = {
            {block("sdb1", "Gadget", true, "unmount", device), "--also", "sdb1:" + elsewhere},
            {block("sdb1", "Gadget", true, "unmount", elsewhere), "--also", "sdb1:" + device},
        };
        for (const QStringList& order : orders) {
            FakeUDisks udisks({order.first()}, order.mid(1));
            QVERIFY(udisks.ready());
            DeviceEject eject;
            QCOMPARE(ejectAndWait(eject, device), std::make_pair(false, expected));
            QCOMPARE(udisks.calls(), QStringList{});
            QVERIFY(isMountPoint(device));
            QVERIFY(isMountPoint(elsewhere));
            QCOMPARE(readFile(device + "/showcard.json"),
                     QByteArray(R"({"scenes":"animations","order":[]})"));
        }
    }

    // Another file system mounted over the device's folder, one the disk service does not
    // know (a tmpfs): an unmount at the folder would take that one, and writing out the
    // folder's files would write out that one's.
    void aFolderWithAnotherFileSystemMountedOverItIsNotEjected() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH"));
        const QString device = path("LANTERNMOTH");
        QVERIFY(mountDevice("LANTERNMOTH"));
        FakeUDisks udisks({block("sdb1", "Gadget", true, "unmount", device)});
        QVERIFY(udisks.ready());
        DeviceEject eject;
        QCOMPARE(ejectAndWait(eject, device),
                 std::make_pair(false, QStringLiteral("LANTERNMOTH could not be ejected: more "
                                                      "than one file system is mounted at its "
                                                      "folder.")));
        QCOMPARE(udisks.calls(), QStringList{});
        const auto entries = MountTable().read();
        QVERIFY(entries);
        QCOMPARE(std::count_if(entries->begin(), entries->end(),
                               [&](const MountEntry& entry) {
                                   return entry.mountPoint == device.toStdString();
                               }),
                 2);
    }

    void theAppsOwnWorkOnTheDeviceEndsFirst() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH"));
        const QString device = path("LANTERNMOTH");
        FakeUDisks udisks({block("sdb1", "Gadget", true, "unmount", device)});
        QVERIFY(udisks.ready());
        // A save of the device held as a slow drive would hold it.
        std::atomic<bool> release{false};
        setDeviceWorkGate([&release](const std::string&) {
            while (!release)
                QThread::msleep(5);
        });
        const std::string devicePath = device.toStdString();
        runDeviceWork(devicePath, [devicePath] {
            std::ofstream(devicePath + "/showcard.json")
                << R"({"scenes":"animations","order":["a"]})";
            return true;
        });
        DeviceEject eject;
        QSignalSpy ejected(&eject, &DeviceEject::ejected);
        eject.eject(device, QStringLiteral("LANTERNMOTH"));
        QTest::qWait(300);
        QCOMPARE(udisks.calls(), QStringList{});
        QVERIFY(ejected.isEmpty());
        release = true;
        QTRY_COMPARE_WITH_TIMEOUT(ejected.count(), 1, 30000);
        setDeviceWorkGate({});
        QCOMPARE(udisks.calls().size(), 2);
    }

    void aBusyDeviceNamesTheProgramHoldingItAndStaysMounted() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH"));
        const QString device = path("LANTERNMOTH");
        writeFile(device + "/animations/sunrise.json", R"({"name":"Sunrise"})");
        FakeUDisks udisks({block("sdb1", "Gadget", true, "unmount", device)});
        QVERIFY(udisks.ready());
        QProcess holder;
        endWithTheTest(holder);
        holder.start(QStringLiteral("tail"),
                     {QStringLiteral("-f"), device + "/animations/sunrise.json"});
        QVERIFY(holder.waitForStarted());
        // Until it holds the file: while it starts, the loader holds its libraries for a
        // moment at the descriptors the file will have.
        const auto holdsTheFile = [&holder] {
            const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(holder.processId()));
            for (const QFileInfo& descriptor :
                 descriptors.entryInfoList(QDir::AllEntries | QDir::System)) {
                if (descriptor.symLinkTarget().endsWith(QStringLiteral("/sunrise.json")))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(holdsTheFile());

        DeviceEject eject;
        QCOMPARE(
            ejectAndWait(eject, device),
            std::make_pair(false,
                           QStringLiteral("LANTERNMOTH is in use by tail and cannot be ejected.")));
        QCOMPARE(udisks.calls(),
                 QStringList{"Unmount /org/freedesktop/UDisks2/block_devices/sdb1"});
        QVERIFY(isMountPoint(device));
        QCOMPARE(readFile(device + "/animations/sunrise.json"),
                 QByteArray(R"({"name":"Sunrise"})"));

        holder.kill();
        holder.waitForFinished();
        QCOMPARE(ejectAndWait(eject, device).first, true);
    }

    void aRefusedEjectIsToldInWordsAndLeavesTheDeviceMounted() {
        if (!g_noMounts.isEmpty())
            QSKIP(qPrintable(g_noMounts));
        QVERIFY(mountDevice("LANTERNMOTH"));
        const QString device = path("LANTERNMOTH");
        const struct {
            const char* answer;
            const char* message;
        } cases[] = {
            {"not-authorized",
             "LANTERNMOTH was not ejected: the system does not allow you to eject it."},
            {"dismissed", "LANTERNMOTH was not ejected: the system's question was cancelled."},
        };
        for (const auto& c : cases) {
            FakeUDisks udisks({block("sdb1", "Gadget", true, c.answer, device)});
            QVERIFY(udisks.ready());
            DeviceEject eject;
            QCOMPARE(ejectAndWait(eject, device), std::make_pair(false, QString(c.message)));
            QCOMPARE(udisks.calls(),
                     QStringList{"Unmount /org/freedesktop/UDisks2/block_devices/sdb1"});
            QVERIFY(isMountPoint(device));
        }
        // A drive the service does not list at the device's folder is not ejected.
        FakeUDisks other({block("sdb1", "Gadget", true, "unmount", device + "2")});
        QVERIFY(other.ready());
        DeviceEject eject;
        QCOMPARE(ejectAndWait(eject, device),
                 std::make_pair(false, QStringLiteral("LANTERNMOTH is not a drive this system can "
                                                      "eject; use your file manager.")));
        QCOMPARE(other.calls(), QStringList{});
    }

    // Runs without root: the mount table is a file naming the device's folder as mounted.
    void withoutTheDiskServiceEjectIsNotAvailable() {
        const QString device = path("LANTERNMOTH");
        writeFile(device + "/showcard.json", "{}");
        const QString table = path("mountinfo");
        writeFile(table,
                  "22 1 0:21 / / rw - ext4 /dev/sda1 rw\n"
                  "40 22 0:40 / " +
                      device.toUtf8() + " rw - vfat /dev/sdb1 rw\n");
        DeviceEject::setMountTablePath(table.toStdString());
        DeviceEject eject;
        QTRY_VERIFY(eject.canEject(device));
        QCOMPARE(ejectAndWait(eject, device),
                 std::make_pair(
                     false, QStringLiteral("Eject is not available here; use your file manager.")));
    }

    void aPlainFolderHasNoEject() {
        const QString folder = path("plain/LANTERNMOTH");
        writeFile(folder + "/showcard.json", "{}");
        FakeUDisks udisks({block("sdb1", "Gadget", true, "unmount", folder)});
        QVERIFY(udisks.ready());
        DeviceEject eject;
        QSignalSpy table(&eject, &DeviceEject::mountPointsChanged);
        QTRY_VERIFY(!eject.mountPoints().isEmpty());
        QVERIFY(!eject.canEject(folder));
        // Asked all the same, it does not reach the disk service.
        QCOMPARE(ejectAndWait(eject, folder),
                 std::make_pair(false, QStringLiteral("LANTERNMOTH is not a mounted drive, so "
                                                      "there is nothing to eject.")));
        QCOMPARE(udisks.calls(), QStringList{});
        QVERIFY(QFileInfo::exists(folder + "/showcard.json"));
    }
};

int main(int argc, char** argv) {
    // Before any thread starts: a namespace is entered by a process of one thread.
    g_noMounts = testing::enterPrivateMountNamespace();
    QCoreApplication app(argc, argv);
    DeviceEjectTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_device_eject.moc"
