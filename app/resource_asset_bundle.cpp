#include "resource_asset_bundle.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

// Only the bundle's own folders: Qt keeps resources of its own under ":/qt-project.org"
// and the QML module's files under ":/LanternMoth".
const QStringList kAssetFolders{QStringLiteral(":/on_device"), QStringLiteral(":/static")};

}  // namespace

std::vector<std::string> ResourceAssetBundle::manifestKeys() const {
    std::vector<std::string> keys;
    for (const QString& folder : kAssetFolders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            keys.push_back(it.next().mid(2).toStdString());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string ResourceAssetBundle::readAsset(const std::string& key) const {
    QFile file(QStringLiteral(":/") + QString::fromStdString(key));
    if (!file.open(QIODevice::ReadOnly))
        throw ContentError("Unable to load asset: " + key);
    return file.readAll().toStdString();
}

ResourceAssetBundle& ResourceAssetBundle::instance() {
    static ResourceAssetBundle bundle;
    return bundle;
}

}  // namespace lanternmoth
