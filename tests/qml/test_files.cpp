#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TestFiles::makeDevice(const QString& playlist, const QVariantMap& scenes) {
    auto folder = std::make_unique<QTemporaryDir>();
    const QString device = folder->filePath(QStringLiteral("LANTERNMOTH"));
    QDir().mkpath(device + QStringLiteral("/animations"));
    write(device + QStringLiteral("/showcard.json"), playlist);
    for (auto it = scenes.cbegin(); it != scenes.cend(); ++it)
        write(device + QStringLiteral("/animations/") + it.key(), it.value().toString());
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

QString TestFiles::environment(const QString& name) const {
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}
