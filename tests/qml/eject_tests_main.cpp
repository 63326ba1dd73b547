// Runs the views' eject tests (with_disk_service/tst_*.qml) on the rig of test_eject_rig.h: a
// mount namespace, a bus and a stand-in disk service of their own. Every test skips with the
// reason where the rig cannot stand (not root, no dbus-daemon).
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "device_manager.h"
#include "device_work.h"
#include "../app/private_mount_namespace.h"
#include "test_eject_rig.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

class EjectSetup : public QObject {
    Q_OBJECT

public:
    explicit EjectSetup(QString mountsUnavailable) : _rig(std::move(mountsUnavailable)) {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        auto& manager = lanternmoth::DeviceManager::instance();
        // Only the rig's folder is searched; a device is gone once its folder is.
        manager.setSources(
            {[] { return std::optional<std::string>(""); }, {_rig.root().toStdString()}});
        manager.setPollPeriodMs(100);
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("LanternMothTest", 1, 0, "TestEjectRig", &_rig);
    }
    void cleanupTestCase() { lanternmoth::waitForDeviceWork(30000); }

private:
    TestEjectRig _rig;
};

int main(int argc, char** argv) {
    // Before any thread starts: only a process of one thread may enter a namespace.
    const QString mountsUnavailable = lanternmoth::testing::enterPrivateMountNamespace();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lanternmoth-tests");
    // Until the rig's bus is up, no system bus either.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lanternmoth-tests");
    QTEST_SET_MAIN_SOURCE_PATH
    QApplication app(argc, argv);
    EjectSetup setup(mountsUnavailable);
    return quick_test_main_with_setup(argc, argv, "lanternmoth_eject_views",
                                      QUICK_TEST_SOURCE_DIR "/with_disk_service", &setup);
}

#include "eject_tests_main.moc"
