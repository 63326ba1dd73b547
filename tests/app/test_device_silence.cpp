// A device whose file system stops answering: what was asked of it says so in its place
// within the limit, its late answers are dropped, and every other device, the device list
// and Qt's own thread pool go on as usual.
#include <sys/mount.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <set>

#include "device/drive_finder.h"
#include "device/watched_drive_search.h"
#include "device_detail_page_state.h"
#include "device_files.h"
#include "device_manager.h"
#include "device_watcher.h"
#include "device_work.h"
#include "page_state.h"

using namespace lanternmoth;
using lanternmoth::testing::PageState;
using lanternmoth::testing::readFile;
using lanternmoth::testing::writeFile;

namespace {

const QString kNotResponding = QStringLiteral("The device is not responding.");

// Holds every piece of work of the devices it is told to, as a hung file system would.
class HungDevices {
public:
    HungDevices() {
        setDeviceWorkGate([this](const std::string& device) {
            std::unique_lock lock(_mutex);
            _released.wait(lock, [&] { return !_hung.contains(device); });
        });
    }
    ~HungDevices() {
        releaseAll();
        waitForDeviceWork(30000);
        setDeviceWorkGate(nullptr);
    }
    void hang(const QString& device) {
        std::lock_guard lock(_mutex);
        _hung.insert(device.toStdString());
    }
    void releaseAll() {
        {
            std::lock_guard lock(_mutex);
            _hung.clear();
        }
        _released.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _released;
    std::set<std::string> _hung;
};

void makeDevice(const QString& root) {
    writeFile(root + "/showcard.json", R"({"scenes":"animations","order":["a","b"]})");
    writeFile(root + "/animations/a.json", R"({"name":"Alpha"})");
    writeFile(root + "/animations/b.json", R"({"name":"Beta"})");
}

constexpr int kLimitMs = 400;
// The limit, and slack for a busy machine's event loop.
constexpr int kShownWithinMs = 10 * kLimitMs;

}  // namespace

class DeviceSilenceTest : public QObject {
    Q_OBJECT

    QTemporaryDir _scan;    // a scan folder holding both devices
    QTemporaryDir _mounts;  // where a drive is mounted, outside the scan folder
    QString _silent;
    QString _working;

    std::unique_ptr<PageState> editorOn(const QString& device) {
        return std::make_unique<PageState>(device);
    }

    static bool loaded(const PageState& state) { return state.loaded(); }

private slots:
    void initTestCase() {
        setDeviceAnswerLimitMs(kLimitMs);
        _silent = _scan.filePath("stuck/LANTERNMOTH");
        _working = _scan.filePath("fine/LANTERNMOTH");
    }
    void init() {
        QDir(_scan.path()).removeRecursively();
        makeDevice(_silent);
        makeDevice(_working);
    }

    void aSilentDeviceIsReportedWhileAnotherOpensSavesAndListsDevices() {
        HungDevices hung;
        hung.hang(_silent);

        // The device list follows the folders meanwhile, on the search's own thread.
        // The machine's mount table, but only the mounts of this test.
        const std::string own = _mounts.path().toStdString();
        const auto ownMounts = [own]() -> std::optional<std::string> {
            std::string lines;
            for (const QString& line :
                 QString::fromStdString(runMountCommand().value_or("")).split(u'\n')) {
                if (line.contains(QString::fromStdString(own)))
                    lines += line.toStdString() + "\n";
            }
            return lines;
        };
        const DriveSearchSources sources{ownMounts, {_scan.path().toStdString()}};
        auto search = std::make_shared<WatchedDriveSearch>(sources);
        DeviceWatcher watcher([search] { return search->search(); }, 50);
        QList<DeviceInfo> listed;
        connect(&watcher, &DeviceWatcher::devicesChanged, this,
                [&](const QList<DeviceInfo>& devices) { listed = devices; });
        watcher.addListener();

        DeviceDetailPageState silentPage;
        silentPage.setDevicePath(_silent);
        silentPage.componentComplete();
        auto silentEditor = editorOn(_silent);
        DeviceDetailPageState workingPage;
        workingPage.setDevicePath(_working);
        workingPage.componentComplete();
        auto working = editorOn(_working);

        QTRY_COMPARE_WITH_TIMEOUT(workingPage.status(), DeviceDetailPageState::Status::Ready, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*working), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 2, 5000);
        // None of it waits on Qt's global pool, which Qt needs for drawing.
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);

        QSignalSpy saved(&working->order, &SceneOrderState::saveSucceeded);
        working->order.onReorder(0, 2);
        working->order.saveChanges();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(readFile(_working + "/showcard.json").contains(R"("b",)"), true);

        QDir().mkpath(_scan.filePath("new/LANTERNMOTH"));
        QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 3, 5000);
        const QString mountPoint = _mounts.filePath("LANTERNMOTH");
        QDir().mkpath(mountPoint);
        if (::mount("tmpfs", mountPoint.toUtf8().constData(), "tmpfs", 0, "size=1m") == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 4, 5000);
            ::umount2(mountPoint.toUtf8().constData(), MNT_DETACH);
            QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 3, 5000);
        }

        // In the places of what was asked.
        QTRY_COMPARE_WITH_TIMEOUT(silentPage.status(), DeviceDetailPageState::Status::Failed,
                                  kShownWithinMs);
        QCOMPARE(silentPage.errorMessage(), kNotResponding);
        QTRY_COMPARE_WITH_TIMEOUT(silentEditor->session.loadState(), DeviceSession::Failed,
                                  kShownWithinMs);
        QCOMPARE(silentEditor->session.loadError(), kNotResponding);

        // The answers that come at last are dropped: what the user was told stays.
        hung.releaseAll();
        QVERIFY(waitForDeviceWork(5000));
        QTest::qWait(50);
        QCOMPARE(silentPage.status(), DeviceDetailPageState::Status::Failed);
        QCOMPARE(silentEditor->session.loadState(), DeviceSession::Failed);
        watcher.removeListener();
    }

    void aSaveThatGoesUnansweredKeepsSaveDisabledUntilItEnds() {
        HungDevices hung;
        auto editor = editorOn(_silent);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*editor), 5000);
        SceneOrderState& order = editor->order;
        order.onReorder(0, 2);
        QSignalSpy failed(&order, &SceneOrderState::saveFailed);
        QSignalSpy succeeded(&order, &SceneOrderState::saveSucceeded);

        hung.hang(_silent);
        order.saveChanges();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kShownWithinMs);
        QCOMPARE(failed.at(0).at(0).toString(), kNotResponding);
        QVERIFY(order.isSaving());        // Save stays disabled...
        QVERIFY(order.saveUnanswered());  // ...while its progress gives way
        order.saveChanges();              // not a second write behind the first
        QTest::qWait(2 * kLimitMs);
        QCOMPARE(failed.count(), 1);

        hung.releaseAll();
        QTRY_VERIFY(!order.isSaving());
        QVERIFY(!order.saveUnanswered());
        QCOMPARE(succeeded.count(), 0);  // the late outcome goes untold
        QVERIFY(order.hasUnsavedChanges());
    }
};

QTEST_MAIN(DeviceSilenceTest)
#include "test_device_silence.moc"
