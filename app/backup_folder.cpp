/*
 * Keeps the last backup's folder under one QSettings key and derives from it the folder the dialog
 * starts in; the name offered is one not yet taken in the folder it is given.
 */
#include "backup_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <ctime>

#include "backup/backup_name.h"

namespace lanternmoth {

namespace {

const QString kFolderKey = QStringLiteral("backup/folder");

}  // namespace

QString backupFolder() {
    const QString last = QSettings().value(kFolderKey).toString();
    // A remembered folder that has since been deleted or unmounted fails isDir(), so the choice
    // falls through to documents, then home.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberBackupFolder(const QString& archivePath) {
    QSettings().setValue(kFolderKey, QFileInfo(archivePath).absolutePath());
}

QString offeredBackupName(const QString& devicePath, const QString& folder, const QDateTime& now) {
    const QDate date = now.date();
    const QTime time = now.time();
    std::tm when{};
    // std::tm counts years from 1900 and months from 0: March 2025 becomes tm_year 125 and tm_mon
    // 2.
    when.tm_year = date.year() - 1900;
    when.tm_mon = date.month() - 1;
    when.tm_mday = date.day();
    when.tm_hour = time.hour();
    when.tm_min = time.minute();
    const QDir dir(folder);
    return QString::fromStdString(freeBackupName(
        defaultBackupName(devicePath.toStdString(), when), [&dir](const std::string& name) {
            return QFileInfo::exists(dir.filePath(QString::fromStdString(name)));
        }));
}

}  // namespace lanternmoth
