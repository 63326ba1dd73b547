/*
 * Reads the compiled-in assets in two ways: through the bundle, by manifest key, and through Qt's
 * resource paths. Stock scenes must parse as JSON objects, and the picture must decode as an
 * image.
 */
#include <QImage>
#include <QtTest>

#include "content/json_file.h"
#include "resource_asset_bundle.h"

using namespace lanternmoth;

// The assets compiled into the app are the ones the core expects, under the same keys.
class ResourceAssetBundleTest : public QObject {
    Q_OBJECT

private slots:
    void listsStockScenesAndThePicture() {
        auto& bundle = ResourceAssetBundle::instance();
        const auto keys = bundle.manifestKeys();
        QVERIFY(std::is_sorted(keys.begin(), keys.end()));
        QVERIFY(std::find(keys.begin(), keys.end(),
                          "static/lanternmoth_face2_square_full_white.png") != keys.end());
        // Nothing of Qt's own resources or the QML module leaks into the manifest.
        for (const auto& key : keys) {
            // Prints the offending key when the check fails.
            QVERIFY2(key.starts_with("on_device/") || key.starts_with("static/"), key.c_str());
        }
        QVERIFY(stockSceneFileNames(bundle).size() >= 8);
    }

    void loadsAStockSceneByItsKey() {
        const Json scene = parseJsonObject(
            ResourceAssetBundle::instance().loadText("on_device/mk_I/animations/greeting.json"));
        QCOMPARE(QString::fromStdString(scene["name"].get<std::string>()),
                 QStringLiteral("Hello There"));
        // An unknown key must throw, so a missing asset cannot pass for an empty text.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 ResourceAssetBundle::instance().loadText("static/nothing.png"));
    }

    void pictureIsASquareImage() {
        const QImage picture(QStringLiteral(":/static/lanternmoth_face2_square_full_white.png"));
        // Needed before the size check: an image that failed to load is 0 by 0 and would pass as
        // square.
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.width(), picture.height());
    }
};

QTEST_MAIN(ResourceAssetBundleTest)
#include "test_resource_asset_bundle.moc"
