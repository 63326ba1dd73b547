// "Open folder" after a file was written on the computer: the desktop's file manager shows
// the folder with the file picked out (org.freedesktop.FileManager1's ShowItems over the
// session bus), or, where no file manager answers that, the desktop opens the folder. "Open
// in the file manager" of a device shows the device's folder itself (ShowFolders) the same way.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>

namespace lanternmoth {

class FileManager : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FileManager(QObject* parent = nullptr);

    // Asked asynchronously: the UI thread does not wait for the file manager.
    Q_INVOKABLE void showFile(const QString& path);
    Q_INVOKABLE void showFolder(const QString& path);

    // "~/Documents/x.zip" for a path below the user's home folder, the path itself otherwise.
    Q_INVOKABLE static QString shownPath(const QString& path);

private:
    // `otherwise` runs where no file manager answers `method`.
    void askFileManager(const QString& method, const QString& path,
                        const std::function<void()>& otherwise);
};

}  // namespace lanternmoth
