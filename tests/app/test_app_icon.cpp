#include <QDir>
#include <QImage>
#include <QtTest>

#include <algorithm>

#include "app_icon.h"

using namespace lanternmoth;

namespace {

const QString kThemeDir = QStringLiteral(LANTERNMOTH_ICON_THEME_DIR);

// Pixmaps keep their pixels premultiplied; compare both sides in that form.
QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The window's icon is the installed hicolor icon, in every size the theme holds, and
// nothing else.
class AppIconTest : public QObject {
    Q_OBJECT

private slots:
    void isTheInstalledIconInEverySize() {
        QList<QSize> installedSizes;
        for (const QString& folder :
             QDir(kThemeDir).entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
            const QImage installed(kThemeDir + u'/' + folder + QStringLiteral("/apps/") + kAppId +
                                   QStringLiteral(".png"));
            QVERIFY2(!installed.isNull(), qPrintable(folder));
            installedSizes << installed.size();
            QCOMPARE(premultiplied(appIcon().pixmap(installed.size()).toImage()),
                     premultiplied(installed));
        }
        QList<QSize> iconSizes = appIcon().availableSizes();
        const auto byWidth = [](QSize a, QSize b) { return a.width() < b.width(); };
        std::sort(installedSizes.begin(), installedSizes.end(), byWidth);
        std::sort(iconSizes.begin(), iconSizes.end(), byWidth);
        QCOMPARE(iconSizes, installedSizes);
        // Desktops ask for anything from a 16 px menu icon to a 512 px app grid tile.
        QCOMPARE(iconSizes.first(), QSize(16, 16));
        QCOMPARE(iconSizes.last(), QSize(512, 512));
    }
};

QTEST_MAIN(AppIconTest)
#include "test_app_icon.moc"
