#include "udisks_eject.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

#include <vector>

#include "device/mount_holders.h"
#include "util/log.h"

namespace lanternmoth {

namespace {

const QString kUDisksService = QStringLiteral("org.freedesktop.UDisks2");
const QString kBlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");

using UDisksInterfaces = QMap<QString, QVariantMap>;
using UDisksObjects = QMap<QString, UDisksInterfaces>;

// GetManagedObjects' a{oa{sa{sv}}}, read by hand: the nested maps need no registered types.
UDisksObjects readManagedObjects(const QDBusArgument& argument) {
    UDisksObjects objects;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        UDisksInterfaces interfaces;
        argument.beginMapEntry();
        argument >> path;
        argument.beginMap();
        while (!argument.atEnd()) {
            QString name;
            QVariantMap properties;
            argument.beginMapEntry();
            argument >> name >> properties;
            argument.endMapEntry();
            interfaces.insert(name, properties);
        }
        argument.endMap();
        argument.endMapEntry();
        objects.insert(path.path(), interfaces);
    }
    argument.endMap();
    return objects;
}

// Filesystem.MountPoints is aay: each a byte string with its closing NUL.
std::vector<std::string> mountPointsOf(const QVariant& value) {
    QList<QByteArray> points;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> points;
    else
        points = value.value<QList<QByteArray>>();
    std::vector<std::string> decoded;
    for (QByteArray point : points) {
        if (point.endsWith('\0'))
            point.chop(1);
        decoded.emplace_back(point.constData(), static_cast<size_t>(point.size()));
    }
    return decoded;
}

QString objectPathOf(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

// Powering a drive off takes every file system on it away: one that is still mounted (another
// partition of the gadget) keeps the drive on.
bool anotherFileSystemMountedOn(const UDisksObjects& objects, const QString& drive,
                                const QString& ejectedBlock) {
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        if (object.key() == ejectedBlock ||
            objectPathOf(object->value(kBlockInterface).value(QStringLiteral("Drive"))) != drive)
            continue;
        const auto filesystem = object->constFind(kFilesystemInterface);
        if (filesystem != object->cend() &&
            !mountPointsOf(filesystem->value(QStringLiteral("MountPoints"))).empty())
            return true;
    }
    return false;
}

// Drives of one physical device share a SiblingId (the slots of a card reader, each a drive of
// its own): powering one off powers off the device, with what the other slots hold.
bool sharesItsPhysicalDevice(const UDisksObjects& objects, const QString& drive) {
    const QString sibling =
        objects.value(drive).value(kDriveInterface).value(QStringLiteral("SiblingId")).toString();
    if (sibling.isEmpty())
        return false;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        const auto other = object->constFind(kDriveInterface);
        if (object.key() != drive && other != object->cend() &&
            other->value(QStringLiteral("SiblingId")).toString() == sibling)
            return true;
    }
    return false;
}

bool isUDisksMissing(const QString& errorName) {
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.Spawn.ServiceNotFound");
}

EjectResult udisksEnd(EjectEnd end, const QDBusMessage& reply = {}) {
    EjectResult result;
    result.end = end;
    result.detail = reply.errorMessage().toStdString();
    return result;
}

QDBusMessage callUDisks(const QDBusConnection& bus, const QString& path, const QString& interface,
                        const QString& method, int timeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(kUDisksService, path, interface, method);
    call << QVariantMap{};
    // The system may ask the user's leave first (a password dialog of the desktop).
    call.setInteractiveAuthorizationAllowed(true);
    return bus.call(call, QDBus::Block, timeoutMs);
}

// The end an unmount refused for this reason has.
EjectResult unmountRefused(const QDBusMessage& reply, const std::string& mountPoint) {
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.UDisks2.Error.DeviceBusy")) {
        EjectResult busy = udisksEnd(EjectEnd::Busy);
        busy.programs = programsHoldingFilesUnder(mountPoint);
        return busy;
    }
    if (name == QLatin1String("org.freedesktop.UDisks2.Error.NotAuthorizedDismissed"))
        return udisksEnd(EjectEnd::Cancelled);
    if (name.startsWith(QLatin1String("org.freedesktop.UDisks2.Error.NotAuthorized")) ||
        name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return udisksEnd(EjectEnd::NotAuthorized);
    if (isUDisksMissing(name))
        return udisksEnd(EjectEnd::NoEjectService);
    return udisksEnd(EjectEnd::Failed, reply);
}

}  // namespace

EjectResult ejectThroughUDisks(const std::string& mountPoint) {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return udisksEnd(EjectEnd::NoEjectService);

    const QDBusMessage listed = bus.call(
        QDBusMessage::createMethodCall(kUDisksService, QStringLiteral("/org/freedesktop/UDisks2"),
                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                       QStringLiteral("GetManagedObjects")),
        QDBus::Block, 10000);
    if (listed.type() != QDBusMessage::ReplyMessage || listed.arguments().isEmpty())
        return isUDisksMissing(listed.errorName()) ? udisksEnd(EjectEnd::NoEjectService)
                                                   : udisksEnd(EjectEnd::Failed, listed);
    const UDisksObjects objects =
        readManagedObjects(listed.arguments().constFirst().value<QDBusArgument>());

    std::vector<QString> blocks;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        const auto filesystem = object->constFind(kFilesystemInterface);
        if (filesystem == object->cend())
            continue;
        for (const std::string& point :
             mountPointsOf(filesystem->value(QStringLiteral("MountPoints")))) {
            if (point == mountPoint)
                blocks.push_back(object.key());
        }
    }
    if (blocks.empty())
        return udisksEnd(EjectEnd::NotEjectable);
    if (blocks.size() > 1) {
        // Two file systems stacked on one folder: which one the user means is not known.
        EjectResult ambiguous = udisksEnd(EjectEnd::Failed);
        ambiguous.detail = "more than one drive is mounted at its folder";
        return ambiguous;
    }
    const QString block = blocks.front();
    // The same file system mounted at another folder too (a bind mount): the service unmounts
    // one mount of it, of its choosing, and the file system stays in use at the other.
    const QVariantMap filesystem = objects.value(block).value(kFilesystemInterface);
    std::vector<std::string> elsewhere;
    for (const std::string& point :
         mountPointsOf(filesystem.value(QStringLiteral("MountPoints")))) {
        if (point != mountPoint)
            elsewhere.push_back(point);
    }
    if (!elsewhere.empty()) {
        EjectResult shared = udisksEnd(EjectEnd::Failed);
        shared.detail = "it is also mounted at " + joinedNames(elsewhere);
        return shared;
    }

    const QDBusMessage unmounted = callUDisks(bus, block, kFilesystemInterface,
                                              QStringLiteral("Unmount"), kUDisksUnmountTimeoutMs);
    if (unmounted.type() != QDBusMessage::ReplyMessage)
        return unmountRefused(unmounted, mountPoint);

    // Only the drive of this block device: a card reader shows each slot as a drive of its
    // own, and the other slots stay as they are (the reader stays powered).
    const QString drive =
        objectPathOf(objects.value(block).value(kBlockInterface).value(QStringLiteral("Drive")));
    const QVariantMap driveProperties = objects.value(drive).value(kDriveInterface);
    if (drive.size() > 1 && driveProperties.value(QStringLiteral("CanPowerOff")).toBool() &&
        !anotherFileSystemMountedOn(objects, drive, block) &&
        !sharesItsPhysicalDevice(objects, drive)) {
        const QDBusMessage poweredOff =
            callUDisks(bus, drive, kDriveInterface, QStringLiteral("PowerOff"), 30000);
        // The file system is unmounted and written out: removing the drive is safe already.
        if (poweredOff.type() != QDBusMessage::ReplyMessage)
            log().info("The drive at " + mountPoint + " was unmounted but not powered off: " +
                       poweredOff.errorMessage().toStdString());
    }
    return EjectResult{EjectEnd::Ejected, {}, {}};
}

}  // namespace lanternmoth
