// "Open folder" after a file was written on the computer: the desktop's file manager shows
// the folder with the file picked out (org.freedesktop.FileManager1's ShowItems over the
// session bus), or, where no file manager answers that, the desktop opens the folder.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace lanternmoth {

class FileManager : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FileManager(QObject* parent = nullptr);

    // Asked asynchronously: the UI thread does not wait for the file manager.
    Q_INVOKABLE void showFile(const QString& path);

    // "~/Documents/x.zip" for a path below the user's home folder, the path itself otherwise.
    Q_INVOKABLE static QString shownPath(const QString& path);
};

}  // namespace lanternmoth
