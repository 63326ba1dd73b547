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
#include "test_eject_rig.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

namespace {

QString enterMountNamespace() {
    if (::geteuid() != 0)
        return QStringLiteral("mounting a tmpfs needs root");
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("no mount namespace of its own: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts cannot be made private: ") + std::strerror(errno);
    // A container may give a namespace of its own and still refuse mounts.
    char probe[] = "/tmp/lanternmoth-mount-probe-XXXXXX";
    if (::mkdtemp(probe) == nullptr)
        return QStringLiteral("no folder to try a mount in: ") + std::strerror(errno);
    const bool mounted = ::mount("tmpfs", probe, "tmpfs", 0, "size=64k") == 0;
    const int error = errno;
    if (mounted)
        ::umount2(probe, 0);
    ::rmdir(probe);
    if (!mounted)
        return QStringLiteral("a tmpfs cannot be mounted here: ") + std::strerror(error);
    return {};
}

}  // namespace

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
    const QString mountsUnavailable = enterMountNamespace();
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
