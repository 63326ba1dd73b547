// The scene order of an open device: its edits, its save with its questions, and which of
// the session's looks replace it.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "content/json_file.h"
#include "device_files.h"
#include "page_state.h"

using namespace lanternmoth;
using lanternmoth::testing::openPage;
using lanternmoth::testing::PageState;
using lanternmoth::testing::readFile;
using lanternmoth::testing::writeFile;
using lanternmoth::testing::writeFourScenes;

// Each test opens a page on one shared temporary device folder, edits the order in memory and then
// compares what the page shows with what the folder holds. Reading and writing the device finish
// later, through the event loop, so a test sets up its signal spy before the call and then waits
// on the spy or on a state. Reorders, resets and the saving flag take effect at once and are
// checked without waiting.
class SceneOrderStateTest : public QObject {
    Q_OBJECT

    QTemporaryDir _device;

    QString path(const QString& relative) const { return _device.filePath(relative); }

    // The page's state on the device, with its first look taken.
    std::unique_ptr<PageState> open() { return openPage(_device.path()); }

private slots:
    // Qt Test calls this before each test function. The folder outlives them all, and tests
    // rewrite or delete its files, so the four scenes and their playlist are written afresh.
    void init() {
        QVERIFY(_device.isValid());
        writeFourScenes(_device.path());
    }

    void loadReorderSaveReload() {
        auto page = open();
        QVERIFY(page);
        SceneOrderState& order = page->order;
        QCOMPARE(page->entryNames(), (QStringList{"Alpha", "Beta", "Gamma"}));

        // The target is a gap counted before the entry is taken out: with three entries, gap 3 is
        // the end, so Alpha goes from index 0 to index 2.
        order.onReorder(0, 3);
        QCOMPARE(page->entryNames(), (QStringList{"Beta", "Gamma", "Alpha"}));
        QVERIFY(order.hasUnsavedChanges());

        QSignalSpy saved(&order, &SceneOrderState::saveSucceeded);
        order.saveChanges();
        // The flag is up as soon as saveChanges returns, before the event loop has run and any
        // outcome can arrive.
        QVERIFY(order.isSaving());
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.first().first().toString(), QString("Scene order saved successfully!"));
        QVERIFY(!order.isSaving());
        QVERIFY(!order.hasUnsavedChanges());
        const Json playlist = parseJsonObject(readFile(path("showcard.json")).toStdString());
        QCOMPARE(playlist.dump(), std::string(R"({"scenes":"animations","order":["b","c","a"]})"));

        // A second page reads the folder itself, so this order cannot come from the first page's
        // memory.
        auto reopened = open();
        QVERIFY(reopened);
        QCOMPARE(reopened->entryNames(), (QStringList{"Beta", "Gamma", "Alpha"}));
    }

    void dropUsesTheDeviceNameAndAFailedSaveKeepsTheEdits() {
        auto page = open();
        QVERIFY(page);
        SceneOrderState& order = page->order;
        // Position 99 lies far past the three entries, and the new entry lands at the end. It
        // appears only once the event loop has run, hence the wait for a fourth entry.
        order.handleExternalDrop("d.json", 99);
        QVERIFY(QTest::qWaitFor([&] { return order.entryCount() == 4; }));
        QCOMPARE(page->entryNames().last(), QString("Delta"));

        // With the playlist gone from the device the save has to fail.
        QFile::remove(path("showcard.json"));
        QSignalSpy failed(&order, &SceneOrderState::saveFailed);
        order.saveChanges();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().first().toString(),
                 QString("Failed to save changes: Exception: showcard.json not found"));
        QVERIFY(order.hasUnsavedChanges());
        QCOMPARE(order.entryCount(), 4);

        // The playlist file is still missing here, so the reset has to work from the order loaded
        // earlier, without reading the device.
        order.resetChanges();
        QCOMPARE(page->entryNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
    }

    void aReloadFromTheDeviceDropsUnsavedEditsAndHistory() {
        auto page = open();
        QVERIFY(page);
        SceneOrderState& order = page->order;
        order.toggleOrDeleteAt(0);
        order.toggleOrDeleteAt(0);
        QVERIFY(order.hasUnsavedChanges());
        // Only a scene file changes, not the playlist, so the new name shows that the reload reads
        // the scenes again too.
        writeFile(path("animations/a.json"), R"({"name":"Renamed"})");
        order.loadOrderFromDevice();
        QVERIFY(QTest::qWaitFor([&] { return !order.hasUnsavedChanges(); }));
        QCOMPARE(page->entryNames(), (QStringList{"Renamed", "Beta", "Gamma"}));
        QVERIFY(!order.canUndo());
    }

    void aReloadAfterARestoreKeepsTheHistory() {
        auto page = open();
        QVERIFY(page);
        SceneOrderState& order = page->order;
        order.onReorder(2, 0);  // Gamma, Alpha, Beta
        // The device's order c, b, a differs from the page's c, a, b, so the names below can only
        // come from the reload.
        writeFile(path("showcard.json"), R"({"scenes":"animations","order":["c","b","a"]})");
        order.reloadAfterRestore();
        QVERIFY(QTest::qWaitFor([&] { return !order.hasUnsavedChanges(); }));
        QCOMPARE(page->entryNames(), (QStringList{"Gamma", "Beta", "Alpha"}));
        QVERIFY(order.canUndo());
    }

    // A look the order did not ask for (another part of the page changed the device)
    // replaces it only when the playlist changed there and nothing here is unsaved.
    void aLookAskedForElsewhereReplacesOnlyAnOrderWithNothingUnsaved() {
        const struct {
            const char* name;
            bool editFirst;
            bool playlistChanged;
            QStringList shown;
        } cases[] = {
            {"playlist changed, nothing unsaved", false, true, {"Beta"}},
            {"playlist changed, unsaved edit", true, true, {"Beta", "Gamma", "Alpha"}},
            {"playlist as it was, nothing unsaved", false, false, {"Alpha", "Beta", "Gamma"}},
        };
        for (const auto& c : cases) {
            // Qt Test runs init once for the whole function, but a case may leave a changed
            // playlist behind for the next one.
            init();
            auto page = open();
            QVERIFY2(page, c.name);
            if (c.editFirst)
                page->order.onReorder(0, 3);
            if (c.playlistChanged)
                writeFile(path("showcard.json"), R"({"scenes":"animations","order":["b"]})");
            QSignalSpy looks(&page->session, &DeviceSession::lookChanged);
            page->session.reload();
            // The look is announced in every case, even when the playlist is as it was.
            QVERIFY2(looks.wait(5000), c.name);
            QVERIFY2(page->entryNames() == c.shown, c.name);
            QVERIFY2(page->order.hasUnsavedChanges() == c.editFirst, c.name);
        }
    }

    // Kept unsaved work over a playlist changed on the device: Save asks before writing.
    void aSaveOverAPlaylistChangedOnTheDeviceAsksFirst() {
        auto page = open();
        QVERIFY(page);
        SceneOrderState& order = page->order;
        order.onReorder(0, 3);
        const QByteArray theirs = R"({"scenes":"animations","order":["d"]})";
        writeFile(path("showcard.json"), theirs);
        QSignalSpy asked(&order, &SceneOrderState::playlistChangedOnDevice);
        order.saveChanges();
        QVERIFY(asked.wait(5000));
        // Asking must leave the file byte for byte as the other side wrote it.
        QCOMPARE(readFile(path("showcard.json")), theirs);

        QSignalSpy saved(&order, &SceneOrderState::saveSucceeded);
        order.overwriteDeviceOrder();
        QVERIFY(saved.wait(5000));
        const Json playlist = parseJsonObject(readFile(path("showcard.json")).toStdString());
        QCOMPARE(playlist.at("order").dump(), std::string(R"(["b","c","a"])"));
    }

    void aResultForAClosedPageIsDropped() {
        auto page = open();
        QVERIFY(page);
        page->order.handleExternalDrop("d.json", 0);
        page->order.loadOrderFromDevice();
        // The page goes before the event loop has run, so both results are still to come.
        page.reset();
        // First the work itself has to end; the wait after it then runs the event loop, where a
        // late result would be delivered.
        waitForDeviceWork(30000);
        QTest::qWait(150);  // nothing may touch the destroyed objects
    }
};

QTEST_MAIN(SceneOrderStateTest)
#include "test_scene_order_state.moc"
