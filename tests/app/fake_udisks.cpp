// A stand-in for the system's disk service (UDisks2) on a test's own bus: the block devices,
// file systems and drives given on the command line, as the real service shows them.
// Unmount really unmounts (then removes the emptied mount folder, as the real service does for
// the folders it made), or refuses as told; PowerOff is only recorded. The test reads what was
// called from /fake (org.lanternmoth.FakeUDisks.Calls). Prints "ready" once it answers.
//
//   fake_udisks --block ID:DRIVE:CANPOWEROFF:ANSWER:MOUNTPOINT ... [--also ID:MOUNTPOINT ...]
//               [--sibling DRIVE:SIBLINGID ...]
//   ANSWER: unmount | not-authorized | dismissed | slow (unmounts 2 s late, as after a password)
//   --also: another mount point of the block's file system (a bind mount), listed after its
//   first; Unmount unmounts the first only, as the real service unmounts one at a time.
//   --sibling: the drive's SiblingId, shared by the drives of one physical device (the slots
//   of a card reader).
#include <sys/mount.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QMap>
#include <QThread>
#include <QVariantMap>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;
// The macro takes a single argument, so a map type with a comma in it has to go in under an alias.
Q_DECLARE_METATYPE(Interfaces)
Q_DECLARE_METATYPE(ManagedObjects)

namespace {

const QString kBlocks = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
const QString kDrives = QStringLiteral("/org/freedesktop/UDisks2/drives/");

// One block's state, shared by reference: FakeFilesystem drops mount points from it and
// FakeObjectManager reads it, so an unmount shows in the next GetManagedObjects.
struct FakeBlock {
    QString id;
    QString drive;
    bool canPowerOff = false;
    QString answer;
    QList<QByteArray> mountPoints;  // the first is the one Unmount unmounts
};

// The log shared by the file system, drive and control objects, in the order the calls came in. An
// entry is the method's name, a space and the object's path.
QStringList& calls() {
    static QStringList all;
    return all;
}

// Unmount returns nothing, so falling off its end sends the caller an empty success reply.
// sendErrorReply, from QDBusContext, replaces that reply with an error, which is why each refusal
// returns right after it.
class FakeFilesystem : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UDisks2.Filesystem")

public:
    explicit FakeFilesystem(FakeBlock& block) : _block(block) {}

public slots:
    void Unmount(const QVariantMap&) {
        // Logged before the answer is chosen, so refused calls are in the list too.
        calls() << QStringLiteral("Unmount ") + kBlocks + _block.id;
        if (_block.answer == QLatin1String("not-authorized")) {
            sendErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"),
                           QStringLiteral("Not authorized to perform operation"));
            return;
        }
        if (_block.answer == QLatin1String("dismissed")) {
            sendErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorizedDismissed"),
                           QStringLiteral("The authentication dialog was dismissed"));
            return;
        }
        // The sleep holds up the event loop, so other calls, Calls and GetManagedObjects among
        // them, wait out the 2 s as well.
        if (_block.answer == QLatin1String("slow"))
            QThread::msleep(2000);
        // Reached once earlier calls have unmounted all of the block's mount points.
        if (_block.mountPoints.isEmpty()) {
            sendErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted"),
                           QStringLiteral("Not mounted"));
            return;
        }
        // With no flags the unmount is neither lazy nor forced: a file still open on the mount
        // makes it fail with EBUSY, which the caller sees as DeviceBusy.
        if (::umount2(_block.mountPoints.constFirst().constData(), 0) != 0) {
            // Kept at once, since building the reply's strings may change errno.
            const int error = errno;
            sendErrorReply(
                error == EBUSY ? QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy")
                               : QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                QStringLiteral("Error unmounting: ") + QString::fromUtf8(std::strerror(error)));
            return;
        }
        // This must come before removeFirst, which drops the path. rmdir leaves a folder that is
        // not empty where it is.
        QDir().rmdir(QString::fromUtf8(_block.mountPoints.constFirst()));
        // The next mount point moves up: with /m/a and /m/b, the first Unmount takes /m/a and a
        // second one takes /m/b.
        _block.mountPoints.removeFirst();
    }

private:
    FakeBlock& _block;
};

class FakeDrive : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UDisks2.Drive")

public:
    explicit FakeDrive(QString id) : _id(std::move(id)) {}

public slots:
    // The caller gets a plain success reply, while the drive and its blocks stay listed as before.
    void PowerOff(const QVariantMap&) { calls() << QStringLiteral("PowerOff ") + kDrives + _id; }

private:
    QString _id;
};

class FakeObjectManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.ObjectManager")

public:
    FakeObjectManager(const std::vector<std::unique_ptr<FakeBlock>>& blocks,
                      const QMap<QString, QString>& siblings)
        : _blocks(blocks), _siblings(siblings) {}

public slots:
    // Builds the answer afresh from the blocks' present state on each call, so nothing has to be
    // updated after an unmount.
    void GetManagedObjects() {
        ManagedObjects objects;
        for (const auto& block : _blocks) {
            QList<QByteArray> points;
            // UDisks2 sends mount points as byte strings ending in NUL, so "/m" goes out as three
            // bytes. FakeBlock keeps them without it, as umount2 and rmdir need the plain path.
            for (const QByteArray& point : block->mountPoints)
                points << point + '\0';
            // A block with nothing mounted stays listed, with an empty MountPoints.
            objects[QDBusObjectPath(kBlocks + block->id)] = Interfaces{
                {QStringLiteral("org.freedesktop.UDisks2.Block"),
                 {{QStringLiteral("Drive"),
                   QVariant::fromValue(QDBusObjectPath(kDrives + block->drive))},
                  {QStringLiteral("IdLabel"), QStringLiteral("LANTERNMOTH")}}},
                {QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                 {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}}},
            };
            // Blocks of one drive write the same key, so the last one's CANPOWEROFF counts: 1 and
            // then 0 shows the drive as false. A drive without --sibling has an empty SiblingId.
            objects[QDBusObjectPath(kDrives + block->drive)] = Interfaces{
                {QStringLiteral("org.freedesktop.UDisks2.Drive"),
                 {{QStringLiteral("CanPowerOff"), block->canPowerOff},
                  {QStringLiteral("SiblingId"), _siblings.value(block->drive)},
                  {QStringLiteral("Removable"), true}}},
            };
        }
        // The slot returns void, so the automatic reply would be empty. It is held back, and the
        // map goes out in a reply made here.
        setDelayedReply(true);
        connection().send(message().createReply(QVariant::fromValue(objects)));
    }

private:
    // Both refer to main's own containers, which are declared before the manager there and so
    // outlive it.
    const std::vector<std::unique_ptr<FakeBlock>>& _blocks;
    const QMap<QString, QString>& _siblings;
};

class FakeControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.lanternmoth.FakeUDisks")

public slots:
    // The whole list since the start; reading it does not clear it.
    QStringList Calls() { return calls(); }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // QtDBus can marshal these types only once they are registered, so this comes before anything
    // is served.
    qDBusRegisterMetaType<QList<QByteArray>>();
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();

    std::vector<std::unique_ptr<FakeBlock>> blocks;
    QMap<QString, QString> siblings;
    const QStringList arguments = app.arguments();
    // Arguments are taken in pairs, an option and its value.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QStringList parts = arguments[i + 1].split(QLatin1Char(':'));
        const QString option = arguments[i];
        FakeBlock* also = nullptr;
        // The block must already have been given: an --also with an ID not seen so far leaves the
        // pointer null and ends in the usage message.
        if (option == QLatin1String("--also") && parts.size() >= 2) {
            for (const auto& block : blocks) {
                if (block->id == parts[0])
                    also = block.get();
            }
        }
        // The mount point is all that follows the fourth colon, joined again, so the path may hold
        // colons: a:d:1:slow:/tmp/x:y splits into six parts and gives /tmp/x:y.
        if (option == QLatin1String("--block") && parts.size() >= 5) {
            blocks.push_back(std::make_unique<FakeBlock>(
                FakeBlock{parts[0], parts[1], parts[2] == QLatin1String("1"), parts[3],
                          QList<QByteArray>{parts.mid(4).join(QLatin1Char(':')).toUtf8()}}));
        } else if (also) {
            also->mountPoints << parts.mid(1).join(QLatin1Char(':')).toUtf8();
        } else if (option == QLatin1String("--sibling") && parts.size() == 2) {
            siblings.insert(parts[0], parts[1]);
        } else {
            std::fprintf(stderr,
                         "usage: fake_udisks --block ID:DRIVE:CANPOWEROFF:ANSWER:MOUNTPOINT ... "
                         "[--also ID:MOUNTPOINT ...] [--sibling DRIVE:SIBLINGID ...]\n");
            return 2;
        }
    }

    // The bus named by DBUS_SYSTEM_BUS_ADDRESS when that is set, which is how a test points this
    // process at its own bus.
    QDBusConnection bus = QDBusConnection::systemBus();
    FakeObjectManager manager(blocks, siblings);
    FakeControl control;
    // Owns the exported objects, since registering one does not hand it to the bus; they must live
    // as long as the event loop runs.
    std::vector<std::unique_ptr<QObject>> objects;
    bool registered =
        bus.registerObject(QStringLiteral("/org/freedesktop/UDisks2"), &manager,
                           QDBusConnection::ExportAllSlots) &&
        bus.registerObject(QStringLiteral("/fake"), &control, QDBusConnection::ExportAllSlots);
    for (const auto& block : blocks) {
        objects.push_back(std::make_unique<FakeFilesystem>(*block));
        registered = registered && bus.registerObject(kBlocks + block->id, objects.back().get(),
                                                      QDBusConnection::ExportAllSlots);
        // Blocks may share a drive. A second object at the same path would be refused and make the
        // whole start fail.
        if (!bus.objectRegisteredAt(kDrives + block->drive)) {
            objects.push_back(std::make_unique<FakeDrive>(block->drive));
            registered =
                registered && bus.registerObject(kDrives + block->drive, objects.back().get(),
                                                 QDBusConnection::ExportAllSlots);
        }
    }
    // The name is claimed last, so a client that waits for it finds the objects in place.
    if (!registered || !bus.registerService(QStringLiteral("org.freedesktop.UDisks2"))) {
        std::fprintf(stderr, "fake_udisks: cannot serve on the bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered and exec() does not return while serving, so without the flush
    // the test would wait for "ready" in vain.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "fake_udisks.moc"
