/*
 * Does the tests' file work by path and passes paths back as strings. Devices and folders lie in
 * temporary directories owned by this object, so their paths stay good until it is destroyed,
 * unless a test moves or removes them. A file that cannot be opened reads as an empty string, the
 * same as an empty file. Dropped files reach the app as drag events sent straight to the target's
 * window, without the windowing system.
 */
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickWindow>
#include <QSettings>
#include <QUrl>

QString TestFiles::makeDevice(const QString& playlist, const QVariantMap& scenes) {
    auto folder = std::make_unique<QTemporaryDir>();
    const QString device = folder->filePath(QStringLiteral("LANTERNMOTH"));
    QDir().mkpath(device + QStringLiteral("/animations"));
    write(device + QStringLiteral("/showcard.json"), playlist);
    for (auto it = scenes.cbegin(); it != scenes.cend(); ++it)
        write(device + QStringLiteral("/animations/") + it.key(), it.value().toString());
    // The vector takes over the directory and keeps it on disk; if the local pointer still owned
    // it, the folder would be deleted on return.
    _folders.push_back(std::move(folder));
    return device;
}

QString TestFiles::read(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TestFiles::write(const QString& path, const QString& content) const {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content.toUtf8()) >= 0;
}

bool TestFiles::remove(const QString& path) const {
    return QFile::remove(path);
}

bool TestFiles::rename(const QString& from, const QString& to) const {
    return QDir().rename(from, to);
}

bool TestFiles::exists(const QString& path) const {
    return QFileInfo::exists(path);
}

QString TestFiles::makeFolder(const QVariantMap& files) {
    auto folder = std::make_unique<QTemporaryDir>();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // After a failed write the local pointer still owns the folder, so it is deleted with
        // whatever was written. Subfolders are not created: a key such as "a/b.txt" fails here.
        if (!write(folder->filePath(it.key()), it.value().toString()))
            return {};
    }
    const QString path = folder->path();
    _folders.push_back(std::move(folder));
    return path;
}

bool TestFiles::dropFiles(QQuickItem* target, qreal x, qreal y, const QStringList& paths) const {
    QQuickWindow* window = target ? target->window() : nullptr;
    if (!window)
        return false;
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    // The window expects scene coordinates: for an unscaled item at (100, 50) in the scene, the
    // point (5, 5) becomes (105, 55).
    const QPointF at = target->mapToScene(QPointF(x, y));
    // Enter and move must come before the drop, because Qt Quick hands a drop to the items that
    // took the drag earlier. sendEvent() delivers at once, so the events may point to mime data on
    // the stack.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

QString TestFiles::environment(const QString& name) const {
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

bool TestFiles::makeLargeFile(const QString& path, qint64 size) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Varied bytes, so that the archive cannot shrink them away.
    QByteArray block(64 * 1024, '\0');
    // Must not be zero, since the shifts and xors below would then yield zero for ever. The fixed
    // start gives the same bytes on each run.
    quint32 x = 2463534242u;
    for (qint64 written = 0; written < size; written += block.size()) {
        for (char& c : block) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        // The last block is cut to fit: for a size of 100000 the first pass writes 65536 bytes and
        // the second 34464. A size of zero skips the loop and leaves an empty file.
        if (file.write(block.constData(), std::min<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return true;
}

bool TestFiles::makeLink(const QString& target, const QString& path) const {
    return QFile::link(target, path);
}

qint64 TestFiles::size(const QString& path) const {
    return QFileInfo(path).size();
}

void TestFiles::forgetSettings() const {
    QSettings settings;
    settings.clear();
    // Writes the emptied settings out at once instead of leaving that to the event loop.
    settings.sync();
}
