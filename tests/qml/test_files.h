// Real files for the view tests: fake devices with a playlist and scene files, built in
// temporary folders that are removed when the tests end.
#pragma once

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <vector>

class TestFiles : public QObject {
    Q_OBJECT

public:
    // A new LANTERNMOTH folder with `playlist` as showcard.json and each of `scenes`
    // (file name → content) in its "animations" folder. Returns its path.
    Q_INVOKABLE QString makeDevice(const QString& playlist, const QVariantMap& scenes);
    Q_INVOKABLE QString read(const QString& path) const;
    Q_INVOKABLE bool write(const QString& path, const QString& content) const;
    Q_INVOKABLE bool remove(const QString& path) const;
    // Moves a file or folder: a device pulled (moved aside) and plugged in again.
    Q_INVOKABLE bool rename(const QString& from, const QString& to) const;
    Q_INVOKABLE bool exists(const QString& path) const;
    // A new folder of files (file name → content) on the computer, not on any device.
    Q_INVOKABLE QString makeFolder(const QVariantMap& files);
    // Drags the files at `paths` in from outside the app, as a file manager would, and
    // drops them on `target` at (x, y). Answers whether the drop was taken.
    Q_INVOKABLE bool dropFiles(QQuickItem* target, qreal x, qreal y,
                               const QStringList& paths) const;
    // An environment variable's value ("" when unset): where a test may leave pictures.
    Q_INVOKABLE QString environment(const QString& name) const;
    // A file of `size` bytes (any content), and a link at `path` to `target`.
    Q_INVOKABLE bool makeLargeFile(const QString& path, qint64 size) const;
    Q_INVOKABLE bool makeLink(const QString& target, const QString& path) const;
    Q_INVOKABLE qint64 size(const QString& path) const;
    // Forgets what the app keeps in the computer's settings (the last backup folder).
    Q_INVOKABLE void forgetSettings() const;
    // The URLs the desktop was asked to open, latest last.
    Q_INVOKABLE QStringList openedUrls() const { return _opened; }

public slots:
    void takeOpenedUrl(const QUrl& url) { _opened.append(url.toString()); }

private:
    std::vector<std::unique_ptr<QTemporaryDir>> _folders;
    QStringList _opened;
};
