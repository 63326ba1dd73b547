// The device page follows what other programs change on an open device: the lists, the
// rows and the order show it without a reload, and unsaved work is never replaced unasked.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "device_work.h"
#include "page_state.h"
#include "work_gate.h"

using namespace lanternmoth;
using namespace lanternmoth::testing;

namespace {

using Change = std::function<void(const QString& device)>;

void renameOnDevice(const QString& from, const QString& to) {
    QVERIFY(QFile::rename(from, to));
}

// Waits until nothing is being looked at or answered on the device, and a moment more for
// anything a watch would still bring.
void settle() {
    QVERIFY(waitForDeviceWork(5000));
    QTest::qWait(DeviceChangeWatcher::kQuietMs + 300);
    QVERIFY(waitForDeviceWork(5000));
    QCoreApplication::processEvents();
}

}  // namespace

class DeviceFollowTest : public QObject {
    Q_OBJECT

    QTemporaryDir _device;

    QString path(const QString& relative) const { return _device.filePath(relative); }

private slots:
    void init() {
        QVERIFY(_device.isValid());
        writeFourScenes(_device.path());
    }

    void anOutsideChangeShowsOnThePage_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("unsaved");
        // The order's names, and each entry's label with a "?" for one not on the device.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<bool>("reloaded");  // the note that the playlist was reloaded
        QTest::addColumn<bool>("asked");     // the bar asking which order to keep

        const QStringList all{"a.json", "b.json", "c.json", "d.json"};
        const Change rewritePlaylist = [](const QString& device) {
            writeFile(device + "/showcard.json", R"({"scenes":"animations","order":["c","a"]})");
        };
        QTest::newRow("playlist rewritten")
            << rewritePlaylist << false << QStringList{"Gamma", "Alpha"}
            << QStringList{"Gamma", "Alpha"} << all << true << false;
        QTest::newRow("playlist rewritten, order unsaved")
            << rewritePlaylist << true << QStringList{"Beta", "Alpha", "Gamma"}
            << QStringList{"Beta", "Alpha", "Gamma"} << all << false << true;
        const Change addScene = [](const QString& device) {
            writeFile(device + "/animations/e.json", R"({"name":"Epsilon"})");
        };
        QTest::newRow("scene added") << addScene << false << QStringList{"Alpha", "Beta", "Gamma"}
                                     << QStringList{"Alpha", "Beta", "Gamma"}
                                     << (all + QStringList{"e.json"}) << false << false;
        QTest::newRow("scene added, order unsaved")
            << addScene << true << QStringList{"Beta", "Alpha", "Gamma"}
            << QStringList{"Beta", "Alpha", "Gamma"} << (all + QStringList{"e.json"}) << false
            << false;
        QTest::newRow("dot-named scene added") << Change([](const QString& device) {
            writeFile(device + "/animations/.hidden.json", R"({"name":"Hidden"})");
        }) << false << QStringList{"Alpha", "Beta", "Gamma"}
                                               << QStringList{"Alpha", "Beta", "Gamma"}
                                               << (QStringList{".hidden.json"} + all) << false
                                               << false;
        const Change removeScene = [](const QString& device) {
            QVERIFY(QFile::remove(device + "/animations/b.json"));
        };
        QTest::newRow("scene removed")
            << removeScene << false << QStringList{"Alpha", "Beta", "Gamma"}
            << QStringList{"Alpha", "?", "Gamma"} << QStringList{"a.json", "c.json", "d.json"}
            << false << false;
        QTest::newRow("scene removed, order unsaved")
            << removeScene << true << QStringList{"Beta", "Alpha", "Gamma"}
            << QStringList{"?", "Alpha", "Gamma"} << QStringList{"a.json", "c.json", "d.json"}
            << false << false;
        QTest::newRow("scene renamed")
            << Change([](const QString& device) {
                   renameOnDevice(device + "/animations/c.json", device + "/animations/g.json");
               })
            << false << QStringList{"Alpha", "Beta", "Gamma"} << QStringList{"Alpha", "Beta", "?"}
            << QStringList{"a.json", "b.json", "d.json", "g.json"} << false << false;
        QTest::newRow("scene renamed inside its file") << Change([](const QString& device) {
            writeFile(device + "/animations/a.json", R"({"name":"Aurora"})");
        }) << false << QStringList{"Aurora", "Beta", "Gamma"}
                                                       << QStringList{"Aurora", "Beta", "Gamma"}
                                                       << all << false << false;
        QTest::newRow("scenes folder renamed") << Change([](const QString& device) {
            renameOnDevice(device + "/animations", device + "/elsewhere");
        }) << false << QStringList{"Alpha", "Beta", "Gamma"}
                                               << QStringList{"?", "?", "?"} << QStringList{}
                                               << false << false;
    }

    void anOutsideChangeShowsOnThePage() {
        QFETCH(Change, change);
        QFETCH(bool, unsaved);
        QFETCH(QStringList, names);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, available);
        QFETCH(bool, reloaded);
        QFETCH(bool, asked);
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        if (unsaved)
            page->order.onReorder(0, 2);
        settle();
        QSignalSpy notes(&page->order, &SceneOrderState::reloadedFromDevice);

        change(_device.path());
        const auto shown = [&] {
            QStringList shownLabels;
            for (const QVariant& entry : page->rows.entries()) {
                const QVariantMap row = entry.toMap();
                shownLabels.append(row.value("missing").toBool() ? "?"
                                                                 : row.value("label").toString());
            }
            return shownLabels;
        };
        QTRY_COMPARE_WITH_TIMEOUT(page->session.availableScenes(), available, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), labels, 5000);
        settle();
        QCOMPARE(page->entryNames(), names);
        QCOMPARE(page->order.hasUnsavedChanges(), unsaved);
        QCOMPARE(page->order.deviceOrderChanged(), asked);
        QCOMPARE(notes.size(), reloaded ? 1 : 0);
        if (reloaded) {
            QCOMPARE(notes.first().first().toString(),
                     QString("The playlist was changed on the device and has been reloaded."));
            QCOMPARE(page->order.undoText(), QString("Undo change on the device"));
        }
    }

    // The bar's two answers: the device's order as one step of the history (the unsaved
    // order one Undo away), or this order kept until the next change on the device, with
    // the save still asking before it overwrites.
    void theDevicesOrderOrTheUnsavedOne() {
        for (const bool load : {true, false}) {
            writeFourScenes(_device.path());
            auto page = openPage(_device.path(), true);
            QVERIFY(page);
            page->order.onReorder(0, 2);
            settle();
            writeFile(path("showcard.json"), R"({"scenes":"animations","order":["c","a"]})");
            QTRY_VERIFY_WITH_TIMEOUT(page->order.deviceOrderChanged(), 5000);
            if (load) {
                page->order.loadDeviceOrder();
                QVERIFY(!page->order.deviceOrderChanged());
                QCOMPARE(page->entryNames(), (QStringList{"Gamma", "Alpha"}));
                QVERIFY(!page->order.hasUnsavedChanges());
                page->order.undo();
                QCOMPARE(page->entryNames(), (QStringList{"Beta", "Alpha", "Gamma"}));
                QVERIFY(page->order.hasUnsavedChanges());
                continue;
            }
            page->order.keepWorkingOrder();
            QVERIFY(!page->order.deviceOrderChanged());
            settle();
            QVERIFY(!page->order.deviceOrderChanged());
            QSignalSpy asked(&page->order, &SceneOrderState::playlistChangedOnDevice);
            page->order.saveChanges();
            QVERIFY(asked.wait(5000));
            QCOMPARE(readFile(path("showcard.json")),
                     QByteArray(R"({"scenes":"animations","order":["c","a"]})"));
            // Another change asks again.
            writeFile(path("showcard.json"), R"({"scenes":"animations","order":["d"]})");
            QTRY_VERIFY_WITH_TIMEOUT(page->order.deviceOrderChanged(), 5000);
        }
    }

    // What the page writes itself shows as it did: no note, no question.
    void thePagesOwnWritesAreNoChangeOnTheDevice() {
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        QSignalSpy notes(&page->order, &SceneOrderState::reloadedFromDevice);
        page->order.onReorder(0, 3);
        QSignalSpy saved(&page->order, &SceneOrderState::saveSucceeded);
        page->order.saveChanges();
        QVERIFY(saved.wait(5000));
        settle();
        page->files.deleteScene("a.json");  // takes its entries out of the playlist
        QTRY_COMPARE_WITH_TIMEOUT(page->entryNames(), (QStringList{"Beta", "Gamma"}), 5000);
        settle();
        QCOMPARE(notes.size(), 0);
        QVERIFY(!page->order.deviceOrderChanged());
        QVERIFY(!page->order.hasUnsavedChanges());
    }

    // The deletion of a scene file the playlist does not name leaves the playlist as it
    // was: another program's later change to it is still asked about, or said.
    void aChangeAfterTheDeletionOfAnUnusedSceneIsAnotherProgramsOwn() {
        for (const bool unsaved : {true, false}) {
            writeFourScenes(_device.path());
            auto page = openPage(_device.path(), true);
            QVERIFY(page);
            page->files.deleteScene("d.json");
            QTRY_VERIFY_WITH_TIMEOUT(!page->session.availableScenes().contains("d.json"), 5000);
            settle();
            QSignalSpy notes(&page->order, &SceneOrderState::reloadedFromDevice);
            if (unsaved)
                page->order.onReorder(0, 2);
            writeFile(path("showcard.json"), R"({"scenes":"animations","order":["c","a"]})");
            QTRY_COMPARE_WITH_TIMEOUT(page->session.look()->loaded.playlistText,
                                      std::string(R"({"scenes":"animations","order":["c","a"]})"),
                                      5000);
            settle();
            QCOMPARE(page->order.deviceOrderChanged(), unsaved);
            QCOMPARE(notes.size(), unsaved ? 0 : 1);
        }
    }

    // A playlist another program rewrites in place, slowly, is looked at once it is whole:
    // the order never shows the half-written one, and one Undo brings back the order before.
    void aPlaylistStillBeingWrittenIsWaitedFor() {
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        settle();
        QSignalSpy notes(&page->order, &SceneOrderState::reloadedFromDevice);
        QStringList shownWhileWriting;
        QFile playlist(path("showcard.json"));
        QVERIFY(playlist.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray whole = R"({"scenes":"animations","order":["c","b","a","d"]})";
        for (qsizetype at = 0; at < whole.size(); at += 16) {
            playlist.write(whole.mid(at, 16));
            QVERIFY(playlist.flush());
            QTest::qWait(DeviceChangeWatcher::kQuietMs + 300);
            shownWhileWriting.append(page->entryNames().join(","));
            QVERIFY(page->session.playlistProblem().isEmpty());
        }
        playlist.close();
        QTRY_COMPARE_WITH_TIMEOUT(page->entryNames(),
                                  (QStringList{"Gamma", "Beta", "Alpha", "Delta"}), 5000);
        settle();
        QCOMPARE(shownWhileWriting.filter("Alpha,Beta,Gamma").size(), shownWhileWriting.size());
        QCOMPARE(notes.size(), 1);
        page->order.undo();
        QCOMPARE(page->entryNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
    }

    // A save the device answered only after the page said it did not respond wrote the
    // playlist all the same: that is no change by another program, and saving again
    // writes without asking.
    void aSaveThatLandedLateIsTheDevicesOwn() {
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        settle();
        page->order.onReorder(0, 2);
        settle();
        const int limit = deviceAnswerLimitMs();
        setDeviceAnswerLimitMs(300);
        {
            WorkGate gate;
            gate.holdNext();
            QSignalSpy failed(&page->order, &SceneOrderState::saveFailed);
            page->order.saveChanges();
            QVERIFY(failed.wait(5000));
            QCOMPARE(gate.held(), 1);
            setDeviceAnswerLimitMs(limit);
            gate.release();
            QTRY_VERIFY_WITH_TIMEOUT(!page->order.isSaving(), 5000);
        }
        QCOMPARE(page->entryNames(), (QStringList{"Beta", "Alpha", "Gamma"}));
        QVERIFY(readFile(path("showcard.json"))
                    .replace(' ', "")
                    .replace('\n', "")
                    .contains(R"("order":["b","a","c"])"));
        settle();
        QVERIFY(!page->order.deviceOrderChanged());
        QSignalSpy asked(&page->order, &SceneOrderState::playlistChangedOnDevice);
        QSignalSpy saved(&page->order, &SceneOrderState::saveSucceeded);
        page->order.saveChanges();
        QVERIFY(saved.wait(5000));
        QCOMPARE(asked.size(), 0);
    }

    // A restore writes the device while looks are held, and the page then reloads its order
    // as one step of the history: its own writes show as the restore, not as a change by
    // another program, with or without unsaved changes.
    void aRestoreIsNoChangeOnTheDevice() {
        for (const bool unsaved : {false, true}) {
            writeFourScenes(_device.path());
            auto page = openPage(_device.path(), true);
            QVERIFY(page);
            if (unsaved)
                page->order.onReorder(0, 2);
            settle();
            QSignalSpy notes(&page->order, &SceneOrderState::reloadedFromDevice);
            QSignalSpy asked(&page->order, &SceneOrderState::deviceOrderChangedChanged);
            page->session.setHoldLooks(true);  // the restore runs
            writeFile(path("showcard.json"), R"({"scenes":"animations","order":["d","c"]})");
            QTest::qWait(DeviceChangeWatcher::kQuietMs + 300);
            // As the restore's end does: the hold ends, then the order is reloaded.
            page->session.setHoldLooks(false);
            page->order.reloadAfterRestore();
            QTRY_COMPARE_WITH_TIMEOUT(page->entryNames(), (QStringList{"Delta", "Gamma"}), 5000);
            settle();
            QCOMPARE(notes.size(), 0);
            QCOMPARE(asked.size(), 0);
            QCOMPARE(page->order.undoText(), QString("Undo restore"));
            page->order.undo();
            QCOMPARE(page->entryNames(), unsaved ? (QStringList{"Beta", "Alpha", "Gamma"})
                                                 : (QStringList{"Alpha", "Beta", "Gamma"}));
        }
    }

    // A folder of files copied over at once costs one look, not one per file.
    void aBurstOfChangesIsOneLook() {
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        settle();
        QSignalSpy looks(&page->session, &DeviceSession::lookChanged);
        for (int i = 0; i < 1000; ++i)
            writeFile(path(QString("animations/burst%1.json").arg(i)), R"({"name":"Burst"})");
        QTRY_COMPARE_WITH_TIMEOUT(page->session.availableScenes().size(), 1004, 10000);
        settle();
        QCOMPARE(looks.size(), 1);
    }

    // The edit dialog of a file deleted meanwhile says so, and its Save writes nothing.
    void anEditOfAFileGoneSavesNothing() {
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        QSignalSpy opened(&page->textEdit, &SceneTextEdit::editRequested);
        page->textEdit.editAvailableScene("b.json");
        QVERIFY(opened.wait(5000));
        QVERIFY(!page->textEdit.fileGone());
        QVERIFY(QFile::remove(path("animations/b.json")));
        QTRY_VERIFY_WITH_TIMEOUT(page->textEdit.fileGone(), 5000);
        QSignalSpy failed(&page->textEdit, &SceneTextEdit::editFailed);
        page->textEdit.saveEdit("Beta", "new", false, true);
        settle();
        QVERIFY(!QFile::exists(path("animations/b.json")));
        QVERIFY(!page->textEdit.busy());
        // Back under its name (an editor that saves by delete and rename), it can be saved.
        writeFile(path("animations/b.json"), R"({"name":"Beta"})");
        QTRY_VERIFY_WITH_TIMEOUT(!page->textEdit.fileGone(), 5000);
    }

    // Where the kernel places no watch, the folders and the playlist are stamped at a pace:
    // a change there still shows, a few seconds later.
    void withoutAWatchChangesAreSeenAtAPace() {
        DeviceChangeWatcher watcher;
        QSignalSpy changed(&watcher, &DeviceChangeWatcher::changed);
        watcher.lookPlaced(false, _device.path(), "animations");
        QTest::qWait(DeviceChangeWatcher::kPacedLookMs + 500);
        QCOMPARE(changed.size(), 0);  // the first stamps are taken, not compared
        writeFile(path("animations/e.json"), R"({"name":"Epsilon"})");
        QVERIFY(changed.wait(3 * DeviceChangeWatcher::kPacedLookMs));
        watcher.lookPlaced(true, _device.path(), "animations");  // watched again: no pace
        writeFile(path("animations/f.json"), R"({"name":"Phi"})");
        QTest::qWait(2 * DeviceChangeWatcher::kPacedLookMs);
        QCOMPARE(changed.size(), 1);
    }

    // A look that comes in while the page writes or holds looks (a backup) is not shown;
    // once the page is done, changes on the device show again, whichever ended the wait.
    void aLookHeldBackIsTakenAfterTheWait() {
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        settle();
        page->session.reload();
        page->session.setHoldLooks(true);  // the look's answer comes in while held
        QVERIFY(waitForDeviceWork(5000));
        QCoreApplication::processEvents();
        page->session.setHoldLooks(false);
        settle();
        writeFile(path("animations/e.json"), R"({"name":"Epsilon"})");
        QTRY_VERIFY_WITH_TIMEOUT(page->session.availableScenes().contains("e.json"), 5000);
    }

    // The device's root went away under the watch and came back (renamed back, mounted
    // again), whether or not the device list saw it gone: the page follows it again, and
    // what changed meanwhile shows.
    void aDeviceBackIsFollowedAgain_data() {
        QTest::addColumn<bool>("listedGone");
        QTest::newRow("back before the list saw it gone") << false;
        QTest::newRow("listed gone, then back") << true;
    }

    void aDeviceBackIsFollowedAgain() {
        QFETCH(bool, listedGone);
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        settle();
        const QString away = _device.path() + "-pulled";
        QVERIFY(QDir().rename(_device.path(), away));
        QTest::qWait(DeviceChangeWatcher::kQuietMs + 100);
        if (listedGone)
            page->session.setPresent(false);
        writeFile(away + "/animations/e.json", R"({"name":"Epsilon"})");
        QVERIFY(QDir().rename(away, _device.path()));
        if (listedGone)
            page->session.setPresent(true);
        QTRY_VERIFY_WITH_TIMEOUT(page->session.availableScenes().contains("e.json"), 10000);
        settle();
        writeFile(path("animations/f.json"), R"({"name":"Phi"})");
        QTRY_VERIFY_WITH_TIMEOUT(page->session.availableScenes().contains("f.json"), 5000);
    }

    // A device unmounted and mounted again over the folder it left: the folder left empty
    // is not taken for the device (its lists stay, no writes are offered), and the device
    // mounted anew is followed, though what the page watched was the folder under it.
    void aDeviceMountedAgainIsFollowed() {
        const QString mountPoint = path("LANTERNMOTH");
        QVERIFY(QDir().mkpath(mountPoint));
        const QByteArray at = mountPoint.toUtf8();
        if (::mount("tmpfs", at.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("mounting needs root");
        const auto unmount = qScopeGuard([&] { ::umount2(at.constData(), MNT_DETACH); });
        writeFile(mountPoint + "/showcard.json", R"({"scenes":"animations","order":["a"]})");
        writeFile(mountPoint + "/animations/a.json", R"({"name":"Alpha"})");
        auto page = openPage(mountPoint, true);
        QVERIFY(page);
        settle();
        QVERIFY(page->session.available());
        QVERIFY(::umount2(at.constData(), MNT_DETACH) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(page->session.mountPointLeft(), 10000);
        settle();
        QVERIFY(!page->session.available());
        QCOMPARE(page->session.availableScenes(), QStringList{"a.json"});
        QCOMPARE(page->entryNames(), QStringList{"Alpha"});
        QVERIFY(::mount("tmpfs", at.constData(), "tmpfs", 0, "size=1m") == 0);
        writeFile(mountPoint + "/showcard.json", R"({"scenes":"animations","order":["a"]})");
        writeFile(mountPoint + "/animations/a.json", R"({"name":"Alpha"})");
        writeFile(mountPoint + "/animations/e.json", R"({"name":"Epsilon"})");
        QTRY_COMPARE_WITH_TIMEOUT(page->session.availableScenes(),
                                  (QStringList{"a.json", "e.json"}), 10000);
        settle();
        QVERIFY(page->session.available());
    }

    // A device gone from its mount point is not looked at: what is left there is not it.
    void aDeviceGoneIsNotFollowed() {
        auto page = openPage(_device.path(), true);
        QVERIFY(page);
        page->session.setPresent(false);
        settle();
        QSignalSpy looks(&page->session, &DeviceSession::lookChanged);
        writeFile(path("showcard.json"), R"({"scenes":"animations","order":["d"]})");
        settle();
        QCOMPARE(looks.size(), 0);
        QCOMPARE(page->entryNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
    }
};

QTEST_GUILESS_MAIN(DeviceFollowTest)
#include "test_device_follow.moc"
