// Runs the views' tests (tst_*.qml) against the app's own QML module, in Material style,
// with the device search pointed at the TestDrives singleton.
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "device_manager.h"
#include "test_drives.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        auto& manager = lanternmoth::DeviceManager::instance();
        manager.setSearch([this] { return _drives.search(); });
        manager.setPollPeriodMs(50);
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestDrives", &_drives);
    }
    void cleanupTestCase() { QThreadPool::globalInstance()->waitForDone(); }

private:
    TestDrives _drives;
};

QUICK_TEST_MAIN_WITH_SETUP(lanternmoth_views, Setup)

#include "qml_tests_main.moc"
