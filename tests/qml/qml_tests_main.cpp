// Runs the views' tests (tst_*.qml) against the app's own QML module, in Material style,
// with the device search pointed at the TestDrives singleton and the device screen's walks
// at TestWalks.
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "device_manager.h"
#include "device_work.h"
#include "summary_walk.h"
#include "test_drives.h"
#include "test_files.h"
#include "test_walks.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        auto& manager = lanternmoth::DeviceManager::instance();
        manager.setSearch([this] { return _drives.search(); });
        manager.setPollPeriodMs(50);
        // Not owned by the walks: the object outlives them all.
        lanternmoth::setSummaryTreeWalker(
            std::shared_ptr<const lanternmoth::TreeWalker>(&_walks, [](auto*) {}));
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestDrives", &_drives);
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestWalks", &_walks);
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestFiles", &_files);
    }
    void cleanupTestCase() {
        _walks.setHeld(false);
        lanternmoth::waitForDeviceWork(30000);
    }

private:
    TestDrives _drives;
    TestWalks _walks;
    TestFiles _files;
};

QUICK_TEST_MAIN_WITH_SETUP(lanternmoth_views, Setup)

#include "qml_tests_main.moc"
