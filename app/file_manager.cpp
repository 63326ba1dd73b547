/*
 * Shows a file or folder by a call on the session bus, and opens a folder through QDesktopServices
 * when the bus is not connected or the call ends in an error. Both requests share one path and
 * differ in the bus method and in the fallback they hand along.
 */
#include "file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lanternmoth {

namespace {

void openFolderOf(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void openWholeFolder(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

FileManager::FileManager(QObject* parent) : QObject(parent) {}

void FileManager::showFile(const QString& path) {
    // The fallback holds its own copy of the path, because it may run long after this call has
    // returned.
    askFileManager(QStringLiteral("ShowItems"), path, [path] { openFolderOf(path); });
}

void FileManager::showFolder(const QString& path) {
    askFileManager(QStringLiteral("ShowFolders"), path, [path] { openWholeFolder(path); });
}

void FileManager::askFileManager(const QString& method, const QString& path,
                                 const std::function<void()>& otherwise) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        otherwise();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), method);
    // A URI as written on the wire: blanks and letters beyond ASCII escaped.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // An answer missing after 5,000 ms counts as an error. The watcher is a child of this object,
    // so the fallback is dropped if the object goes first.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [otherwise](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (finished->isError())
                    otherwise();
            });
}

QString FileManager::shownPath(const QString& path) {
    const QString home = QDir::homePath();
    // The slash keeps neighbours apart: with home "/home/u", "/home/u/a.zip" becomes "~/a.zip"
    // while "/home/u2/a.zip" stays whole.
    if (home.size() > 1 && path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

}  // namespace lanternmoth
