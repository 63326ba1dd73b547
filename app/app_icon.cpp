#include "app_icon.h"

#include <QDirIterator>

namespace lanternmoth {

QIcon appIcon() {
    QIcon icon;
    // One folder per size ("16x16/apps/<id>.png"), as in the hicolor theme.
    QDirIterator sizes(QStringLiteral(":/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString file =
            sizes.next() + QStringLiteral("/apps/") + kAppId + QStringLiteral(".png");
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

}  // namespace lanternmoth
