// Runs the views' tests (tst_*.qml) against the app's own QML module, in Material style,
// with the device search pointed at the TestDrives singleton and the device screen's walks
// at TestWalks. A widget application, as the app is, with a home folder of its own (where
// the backup dialog starts and the app's settings are kept) and no session or system bus: the
// file dialogs are Qt's widget dialogs, "Open folder" asks the desktop to open the folder, and
// an eject finds no disk service (TestMounts says which device folders are mounted drives).
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "device_manager.h"
#include "device_work.h"
#include "summary_walk.h"
#include "test_animation_clock.h"
#include "test_device_work.h"
#include "test_dialogs.h"
#include "test_drives.h"
#include "test_files.h"
#include "test_mounts.h"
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
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestDialogs", &_dialogs);
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestMounts", &_mounts);
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestDeviceWork", &_work);
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestAnimationClock", &_clock);
        // What the desktop was asked to open ("Open folder" without a file manager).
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &_files, "takeOpenedUrl");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        _walks.setHeld(false);
        _work.setHeld(false);
        lanternmoth::waitForDeviceWork(30000);
    }

private:
    TestDrives _drives;
    TestWalks _walks;
    TestFiles _files;
    TestDialogs _dialogs;
    TestMounts _mounts;
    TestDeviceWork _work;
    TestAnimationClock _clock;
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lanternmoth-tests");
    // Nor the machine's disk service: an eject in the views finds none.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lanternmoth-tests");
    QTEST_SET_MAIN_SOURCE_PATH
    QApplication app(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "lanternmoth_views", QUICK_TEST_SOURCE_DIR,
                                      &setup);
}

#include "qml_tests_main.moc"
