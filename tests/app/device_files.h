// Files on the app tests' fake devices: written (with their folders) and read back.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

namespace lanternmoth::testing {

inline void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Scene files large enough that one look at the device takes a good while (a second or so
// for six): what a slow drive makes of every scan.
inline void writeSlowScenes(const QString& scenesFolder, int count = 6) {
    QByteArray big = R"({"name":"Filler","frames":[)";
    for (int i = 0; i < 400000; ++i)
        big += "[1,2,3],";
    big += "[1,2,3]]}";
    for (int i = 0; i < count; ++i)
        writeFile(scenesFolder + QString("/zz-filler%1.json").arg(i), big);
}

}  // namespace lanternmoth::testing
