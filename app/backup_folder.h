// Where the backup dialog starts and the name it offers: the folder the last backup went
// to (kept in the computer's settings for the app, never on a device), the user's
// documents the first time, and a name that says which device and when.
#pragma once

#include <QDateTime>
#include <QString>

namespace lanternmoth {

QString backupFolder();
void rememberBackupFolder(const QString& archivePath);

// defaultBackupName (backup/backup_name.h) for the device at `now`, made free in `folder`.
QString offeredBackupName(const QString& devicePath, const QString& folder,
                          const QDateTime& now = QDateTime::currentDateTime());

}  // namespace lanternmoth
