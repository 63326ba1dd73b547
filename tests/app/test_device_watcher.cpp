/*
 * Checks device polling by running a watcher on 20 ms periods against either a scripted search or
 * real folders in a temporary directory. The test thread changes the script while worker threads
 * call it, so the script's state sits behind a mutex or in atomics. Watcher signals arrive through
 * the test's event loop, so the tests wait on spies or poll conditions instead of reading a result
 * straight after a change. The device manager is one shared instance, so each test that uses it
 * first installs its own sources or search.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "device_manager.h"
#include "device_watcher.h"
#include "device_work.h"

using namespace lanternmoth;

namespace {

// A search whose answers the test scripts; it runs on worker threads.
class ScriptedSearch {
public:
    // Searches still running on the pool use this object.
    ~ScriptedSearch() { waitForDeviceWork(30000); }

    // Also ends a scripted failure, so a single call brings the search back to giving answers.
    void setPaths(std::vector<std::string> paths) {
        std::lock_guard lock(_mutex);
        _paths = std::move(paths);
        _failure.clear();
    }
    // The paths are kept, but a non-empty failure wins over them until setPaths clears it.
    void failWith(std::string failure) {
        std::lock_guard lock(_mutex);
        _failure = std::move(failure);
    }
    void setDelayMs(int delayMs) { _delayMs = delayMs; }
    int calls() const { return _calls; }
    int mostAtOnce() const { return _mostAtOnce; }

    // The returned function holds a bare pointer to this object. Tests therefore declare the
    // search before the watcher: the watcher is destroyed first, then the destructor here waits
    // for searches still running.
    DeviceWatcher::Search function() {
        return [this] {
            ++_calls;
            const int running = ++_running;
            int most = _mostAtOnce;
            // Raises the recorded peak without a lock. A failed exchange reloads the peak into
            // most, so the loop ends once this thread has stored its count or another has stored
            // one at least as high. With running at 2 and a peak of 1, it stores 2.
            while (running > most && !_mostAtOnce.compare_exchange_weak(most, running)) {
            }
            // Sleeps before taking the mutex, so overlapping searches would show in the count and
            // the test can change the answer meanwhile; the answer is read after the delay.
            std::this_thread::sleep_for(std::chrono::milliseconds(_delayMs.load()));
            // Lowered before the possible throw, or a failed search would count as running for
            // good.
            --_running;
            std::lock_guard lock(_mutex);
            if (!_failure.empty())
                throw std::runtime_error(_failure);
            return _paths;
        };
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _paths;
    std::string _failure;
    std::atomic<int> _delayMs{0}, _calls{0}, _running{0}, _mostAtOnce{0};
};

QStringList pathsOf(const QVariant& argument) {
    QStringList paths;
    for (const DeviceInfo& device : argument.value<QList<DeviceInfo>>()) {
        paths.append(QString::fromStdString(device.path));
    }
    return paths;
}

// Puts a complete search's paths in the sorted order that the watcher emits, so the two lists can
// be compared directly.
QStringList sortedPaths(const std::vector<std::string>& found) {
    QStringList paths;
    for (const std::string& path : found)
        paths.append(QString::fromStdString(path));
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

class DeviceWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void nothingRunsUntilSomeoneListens() {
        ScriptedSearch search;
        DeviceWatcher watcher(search.function(), 20);
        QTest::qWait(80);
        QCOMPARE(search.calls(), 0);
        QVERIFY(!watcher.isPolling());
    }

    void emitsFirstThenOnlyWhenTheSetChanges() {
        ScriptedSearch search;
        DeviceWatcher watcher(search.function(), 20);
        QSignalSpy emitted(&watcher, &DeviceWatcher::devicesChanged);
        watcher.addListener();
        QCOMPARE(emitted.count(), 0);  // delivered later, never during the add
        QVERIFY(emitted.wait(1000));
        // takeFirst empties the spy, so a later count of 0 means that nothing was emitted since.
        QCOMPARE(pathsOf(emitted.takeFirst().at(0)), QStringList{});  // even an empty list

        search.setPaths({"/mnt/b/LANTERNMOTH", "/mnt/a/LANTERNMOTH"});
        QVERIFY(emitted.wait(1000));
        QCOMPARE(pathsOf(emitted.takeFirst().at(0)),
                 (QStringList{"/mnt/a/LANTERNMOTH", "/mnt/b/LANTERNMOTH"}));

        search.setPaths({"/mnt/a/LANTERNMOTH", "/mnt/b/LANTERNMOTH"});  // same set, other order
        const int before = search.calls();
        // Read after the reordering, before leaves out searches that started earlier. The three
        // further calls all began with the new order in place.
        QTRY_VERIFY(search.calls() >= before + 3);
        QCOMPARE(emitted.count(), 0);

        search.setPaths({});
        QVERIFY(emitted.wait(1000));
        QCOMPARE(pathsOf(emitted.takeFirst().at(0)), QStringList{});
    }

    void aFailureIsAnEventAndPollingGoesOn() {
        ScriptedSearch search;
        search.setPaths({"/media/LANTERNMOTH"});
        DeviceWatcher watcher(search.function(), 20);
        QSignalSpy emitted(&watcher, &DeviceWatcher::devicesChanged);
        QSignalSpy failed(&watcher, &DeviceWatcher::searchFailed);
        watcher.addListener();
        QVERIFY(emitted.wait(1000));

        search.failWith("Permission denied");
        QVERIFY(failed.wait(1000));
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Permission denied"));

        // Recovery: the last emitted list is unchanged, so the same devices emit nothing...
        search.setPaths({"/media/LANTERNMOTH"});
        QTest::qWait(100);
        QCOMPARE(emitted.count(), 1);
        // ...and a change is emitted as usual.
        search.setPaths({"/media/LANTERNMOTH", "/mnt/LANTERNMOTH"});
        QTRY_COMPARE(emitted.count(), 2);
    }

    void lastListenerLeavingStopsForGood() {
        ScriptedSearch search;
        DeviceWatcher watcher(search.function(), 20);
        QSignalSpy emitted(&watcher, &DeviceWatcher::devicesChanged);
        watcher.addListener();
        // Listeners are counted: two adds need two removes before polling stops.
        watcher.addListener();
        QVERIFY(emitted.wait(1000));
        watcher.removeListener();
        QVERIFY(watcher.isPolling());  // one listener is left
        watcher.removeListener();
        QVERIFY(!watcher.isPolling());
        QVERIFY(watcher.isClosed());

        QTest::qWait(50);  // let a poll that was under way finish
        const int calls = search.calls();
        search.setPaths({"/mnt/LANTERNMOTH"});
        watcher.addListener();  // a closed watcher never starts again
        QTest::qWait(120);
        QCOMPARE(search.calls(), calls);
        QCOMPARE(emitted.count(), 1);
    }

    void slowSearchesNeverOverlap() {
        ScriptedSearch search;
        search.setDelayMs(70);  // longer than three periods
        DeviceWatcher watcher(search.function(), 20);
        watcher.addListener();
        QTest::qWait(400);
        watcher.removeListener();
        QCOMPARE(search.mostAtOnce(), 1);
        QVERIFY(search.calls() >= 2);
        // Searches of 70 ms run back to back start at most 6 times in 400 ms (at 0, 70, up to
        // 350), and 7 leaves slack. One start per 20 ms period would give about 20. The lower
        // bound of 2 shows that polling goes on after a slow search.
        QVERIFY(search.calls() <= 7);
    }

    void followsRealFoldersLikeACompleteSearch_data() {
        QTest::addColumn<int>("watchBudget");
        QTest::newRow("watching") << 1000;
        QTest::newRow("too few watches") << 3;
    }

    // The watcher's latest list equals a complete search's after every step; with too
    // few watches every poll is a complete search.
    void followsRealFoldersLikeACompleteSearch() {
        QFETCH(int, watchBudget);
        QTemporaryDir root;
        QDir folders(root.path());
        const auto path = [&](const QString& relative) {
            return folders.filePath(relative).toStdString();
        };
        folders.mkpath("media/user");
        folders.mkpath("mnt/a/b");
        // Lies outside the three scan folders, so these two devices count only once the tree is
        // moved under media.
        folders.mkpath("elsewhere/tree/LANTERNMOTH");
        folders.mkpath("elsewhere/tree/p/q/LANTERNMOTH");
        QFile(folders.filePath("Volumes")).open(QIODevice::WriteOnly);  // passed over
        const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                         {path("Volumes"), path("media"), path("mnt")}};
        WatchedSearchOptions options;
        options.watchBudget = static_cast<std::size_t>(watchBudget);
        auto& manager = DeviceManager::instance();
        manager.setSources(sources, options);
        manager.setPollPeriodMs(20);

        // A value no search returns. The first step expects an empty list, which an empty start
        // value would match before anything was emitted.
        QStringList latest{"nothing emitted yet"};
        std::unique_ptr<DeviceWatcher> watcher(manager.watchDevices(nullptr));
        connect(watcher.get(), &DeviceWatcher::devicesChanged, watcher.get(),
                [&](const QList<DeviceInfo>& devices) {
                    latest = pathsOf(QVariant::fromValue(devices));
                });
        watcher->addListener();

        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"at first", [] {}},
            {"a deep device", [&] { folders.mkpath("mnt/a/b/c/LANTERNMOTH"); }},
            {"a tree moved in", [&] { folders.rename("elsewhere/tree", "media/user/tree"); }},
            {"a folder renamed to the label",
             [&] {
                 // Made under another name first, so the label appears through a rename and not a
                 // creation. The lower-case name must count as a device for the total of 4 below.
                 folders.mkpath("mnt/other");
                 folders.rename("mnt/other", "mnt/lanternmoth");
             }},
            {"a device renamed away",
             [&] { folders.rename("mnt/a/b/c/LANTERNMOTH", "mnt/a/b/c/old"); }},
            {"a tree removed",
             [&] { QDir(folders.filePath("media/user/tree")).removeRecursively(); }},
        };
        std::size_t largest = 0;
        for (const auto& [what, change] : steps) {
            change();
            // The expected list comes from a fresh complete search after each change; the watcher
            // then has up to 10 seconds to catch up with it.
            const QStringList expected = sortedPaths(findLanternMothDrives(sources));
            largest = std::max(largest, static_cast<std::size_t>(expected.size()));
            QTRY_VERIFY2_WITH_TIMEOUT(latest == expected, what, 10000);
        }
        // One deep device, two in the moved tree and the renamed folder make 4 after the fourth
        // step. Without this check, both sides could agree by finding nothing.
        QCOMPARE(largest, std::size_t{4});  // the steps did find devices
        watcher->removeListener();

        // The one-time search passes over that file too.
        auto found = manager.findDevices();
        // Blocks the test thread, so the search has to finish without help from this thread's
        // event loop.
        found.waitForFinished();
        QCOMPARE(sortedPaths(found.result().paths), latest);
        // Of the four devices, the folder renamed to the label is still there after the last two
        // steps.
        QVERIFY(!latest.isEmpty());
    }

    void managerFindsInFoundOrderAndReportsFailures() {
        ScriptedSearch search;
        search.setPaths({"/mnt/z/LANTERNMOTH", "E:"});
        DeviceManager::instance().setSearch(search.function());
        auto future = DeviceManager::instance().findDevices();
        future.waitForFinished();
        // The paths come back just as the search gave them, though neither exists on disk.
        QCOMPARE(future.result().paths, (std::vector<std::string>{"/mnt/z/LANTERNMOTH", "E:"}));

        search.failWith("No such file or directory");
        auto failing = DeviceManager::instance().findDevices();
        failing.waitForFinished();
        // A throwing search still finishes the future normally: the exception's text arrives in
        // the result's failure field, and result() does not throw.
        QCOMPARE(failing.result().failure, QStringLiteral("No such file or directory"));
    }
};

QTEST_MAIN(DeviceWatcherTest)
#include "test_device_watcher.moc"
