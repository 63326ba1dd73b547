/*
 * Rewrites one temporary mount table on each call and hands its path to the eject code, so folders
 * from an earlier call do not linger.
 */
#include "test_mounts.h"

#include <QFile>

#include "device_eject.h"

TestMounts::TestMounts() {
    // Starts with the root entry alone, replacing the machine's table from construction.
    setMounted({});
}

void TestMounts::setMounted(const QStringList& folders) {
    // Mount 22 is the root, which each folder line below names as its parent.
    QByteArray table = "22 1 0:21 / / rw - ext4 /dev/sda1 rw\n";
    int id = 40;
    for (const QString& folder : folders)
        table += QByteArray::number(id++) + " 22 0:" + QByteArray::number(id) + " / " +
                 folder.toUtf8() + " rw - vfat /dev/sdb1 rw\n";
    const QString path = _dir.filePath(QStringLiteral("mountinfo"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(table);
    lanternmoth::DeviceEject::setMountTablePath(path.toStdString());
}
