/*
 * Drives the scene order editor against real files in a temporary device folder, without any QML.
 * Each test starts from the same playlist and four scene files, opens an editor, acts on it, and
 * then checks the rows, the signals and the files on disk. Loading and saving finish after the
 * call that starts them, so the tests run the event loop until a state or signal shows the end.
 * One test counts file opens through inotify, which ties it to Linux.
 */
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <map>

#include "common_detail_view_state.h"
#include "content/json_file.h"
#include "device_files.h"

using namespace lanternmoth;
using lanternmoth::testing::readFile;
using lanternmoth::testing::writeFile;

namespace {

QStringList entryNames(const CommonDetailViewState& state) {
    QStringList names;
    for (const QVariant& entry : state.entries())
        names.append(entry.toMap().value("name").toString());
    return names;
}

// Counts the opens of the files directly in the given folders, as the kernel reports them.
class FileOpens {
public:
    // Only opens after this point are counted, so files must be written before the object is made
    // and the editor opened after it. Events name a watch descriptor and not a folder, hence the
    // map from one to the other.
    explicit FileOpens(const QStringList& folders) : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const QString& folder : folders)
            _folders[inotify_add_watch(_fd, folder.toLocal8Bit().constData(), IN_OPEN)] = folder;
    }
    ~FileOpens() { ::close(_fd); }

    // Opens per file path since the last call.
    std::map<QString, int> take() {
        std::map<QString, int> opens;
        alignas(inotify_event) char buffer[16 * 1024];
        ssize_t got;
        // The descriptor is non-blocking: once the queue is empty, read answers -1 and the loop
        // ends instead of waiting for another open.
        while ((got = ::read(_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Listing a folder opens it too. Such events carry IN_ISDIR, and those for the
                // watched folder itself have no name, so neither counts as a file.
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    ++opens[_folders[event->wd] + "/" + QString::fromLocal8Bit(event->name)];
                // Events vary in size: len covers the name and its padding, so header plus len
                // leads to the next one.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int _fd;
    std::map<int, QString> _folders;
};

}  // namespace

class CommonDetailViewStateTest : public QObject {
    Q_OBJECT

    QTemporaryDir _device;

    QString path(const QString& relative) const { return _device.filePath(relative); }

    // An editor on the device with both loads finished.
    std::unique_ptr<CommonDetailViewState> openEditor() {
        auto state = std::make_unique<CommonDetailViewState>();
        state->setDevicePath(_device.path());
        state->componentComplete();
        const bool loaded = QTest::qWaitFor([&] {
            return state->orderLoadState() == CommonDetailViewState::Done &&
                   state->availableLoadState() == CommonDetailViewState::Done;
        });
        // QVERIFY can only leave a function that returns nothing, so a load that does not finish
        // in time is told by a null pointer, which the tests check before using the editor.
        return loaded ? std::move(state) : nullptr;
    }

private slots:
    // Runs before every test. The tests share one temporary folder, so it is emptied and rebuilt
    // here. d.json is on the device but not in the order, which makes it a scene that can be
    // added.
    void init() {
        QVERIFY(_device.isValid());
        QDir(_device.path()).removeRecursively();
        QDir().mkpath(_device.path());
        writeFile(path("showcard.json"), R"({"scenes":"animations","order":["a","b","c"]})");
        writeFile(path("animations/a.json"), R"({"name":"Alpha"})");
        writeFile(path("animations/b.json"), R"({"name":"Beta"})");
        writeFile(path("animations/c.json"), R"({"name":"Gamma"})");
        writeFile(path("animations/d.json"), R"({"name":"Delta"})");
    }

    void loadReorderSaveReload() {
        auto state = openEditor();
        QVERIFY(state);
        QCOMPARE(entryNames(*state), (QStringList{"Alpha", "Beta", "Gamma"}));
        QCOMPARE(state->availableScenes(), (QStringList{"a.json", "b.json", "c.json", "d.json"}));

        // Target 3 is one past the last of the three rows, so Alpha ends up last.
        state->onReorder(0, 3);
        QCOMPARE(entryNames(*state), (QStringList{"Beta", "Gamma", "Alpha"}));
        QVERIFY(state->hasUnsavedChanges());

        // The spy is attached before the save starts, so the signal cannot be missed.
        QSignalSpy saved(state.get(), &CommonDetailViewState::saveSucceeded);
        state->saveChanges();
        QVERIFY(state->isSaving());
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.first().first().toString(), QString("Scene order saved successfully!"));
        QVERIFY(!state->isSaving());
        QVERIFY(!state->hasUnsavedChanges());
        const Json playlist = parseJsonObject(readFile(path("showcard.json")).toStdString());
        // Parsing first makes the file's layout irrelevant, but the dump still compares the order
        // of the members: "scenes" has to stay ahead of "order".
        QCOMPARE(playlist.dump(), std::string(R"({"scenes":"animations","order":["b","c","a"]})"));

        auto reopened = openEditor();
        QVERIFY(reopened);
        QCOMPARE(entryNames(*reopened), (QStringList{"Beta", "Gamma", "Alpha"}));
    }

    // Opening the editor reads the playlist once and each scene file once: the order, the
    // available scenes and every row's answers come from one look at the device.
    void openingReadsThePlaylistAndEachSceneFileOnce() {
        // Shares its name with a.json but holds a text. An answer looked up by name could give the
        // first row the label "twin"; the check at the end expects "Alpha".
        writeFile(path("animations/e.json"), R"({"name":"Alpha","frames":[[["text","twin"]]]})");
        FileOpens opens({_device.path(), path("animations")});
        auto state = openEditor();
        QVERIFY(state);
        QVERIFY(QTest::qWaitFor([&] { return state->rowsAnswered(); }));
        // Anything still asked would be under way by now.
        QThreadPool::globalInstance()->waitForDone();
        // Finished work may hand over results that start more work, so the events are processed
        // and the pool is drained a second time before counting.
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(state->rowsAnswered());
        // The maps must match exactly: a second open of a file fails the test, and so does an open
        // of some other file.
        const std::map<QString, int> expected{
            {path("showcard.json"), 1},     {path("animations/a.json"), 1},
            {path("animations/b.json"), 1}, {path("animations/c.json"), 1},
            {path("animations/d.json"), 1}, {path("animations/e.json"), 1}};
        QCOMPARE(opens.take(), expected);
        QCOMPARE(state->entries().first().toMap().value("label").toString(), QString("Alpha"));
    }

    void dropUsesTheDeviceNameAndAFailedSaveKeepsTheEdits() {
        auto state = openEditor();
        QVERIFY(state);
        // Position 99 lies far past the end, and the scene is expected as the last row.
        state->handleExternalDrop("d.json", 99);
        QVERIFY(QTest::qWaitFor([&] { return state->entries().size() == 4; }));
        QCOMPARE(entryNames(*state).last(), QString("Delta"));

        // Without its playlist the device cannot take the save, which forces the failure.
        QFile::remove(path("showcard.json"));
        QSignalSpy failed(state.get(), &CommonDetailViewState::saveFailed);
        state->saveChanges();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().first().toString(),
                 QString("Failed to save changes: Exception: showcard.json not found"));
        QVERIFY(state->hasUnsavedChanges());
        QCOMPARE(entryNames(*state).size(), 4);

        // The loaded order comes back at once, although showcard.json is still gone.
        state->resetChanges();
        QCOMPARE(entryNames(*state), (QStringList{"Alpha", "Beta", "Gamma"}));
    }

    void refreshDropsUnsavedEdits() {
        auto state = openEditor();
        QVERIFY(state);
        // The first call arms the row for deletion and the second deletes it.
        state->toggleOrDeleteAt(0);
        state->toggleOrDeleteAt(0);
        QVERIFY(state->hasUnsavedChanges());
        // The new name shows that the refresh reads the scene files again and does not just undo
        // the deletion.
        writeFile(path("animations/a.json"), R"({"name":"Renamed"})");
        state->refreshSceneData();
        QVERIFY(QTest::qWaitFor([&] { return !state->hasUnsavedChanges(); }));
        QCOMPARE(entryNames(*state), (QStringList{"Renamed", "Beta", "Gamma"}));
    }

    void aResultForAClosedEditorIsDropped() {
        auto state = openEditor();
        QVERIFY(state);
        // Both calls leave work under way when the editor is destroyed. The final wait runs the
        // event loop, so that late results get their chance to be delivered; a plain sleep would
        // not do that.
        state->handleExternalDrop("d.json", 0);
        state->refreshSceneData();
        state.reset();
        waitForDeviceWork(30000);
        QTest::qWait(150);  // nothing may touch the destroyed editor
    }

    void rowsAnswerFromTheirOwnFilesAndEditsRewriteThem() {
        // Both scenes are called "Twin", so only their texts tell whether a row was answered from
        // its own file. The playlist has no "scenes" member, and the files are still found in
        // animations.
        writeFile(path("showcard.json"), R"({"order":["t1","t2"]})");
        writeFile(path("animations/t1.json"), R"({"name":"Twin","frames":[[["text","one"]]]})");
        writeFile(path("animations/t2.json"), R"({"name":"Twin","frames":[[["text","two"]]]})");
        auto state = openEditor();
        QVERIFY(state);
        QVERIFY(QTest::qWaitFor([&] {
            const QVariantList entries = state->entries();
            return entries.size() == 2 && entries[1].toMap().value("label") == "two";
        }));
        QCOMPARE(state->entries()[0].toMap().value("label").toString(), QString("one"));
        QVERIFY(state->entries()[1].toMap().value("editable").toBool());
        QVERIFY(QTest::qWaitFor([&] { return state->availableAnswers().contains("t2.json"); }));
        QCOMPARE(state->availableAnswers().value("t2.json").toMap().value("title").toString(),
                 QString("Twin"));

        QSignalSpy requested(state.get(), &CommonDetailViewState::editRequested);
        state->editEntry(1);
        QVERIFY(requested.wait(5000));
        QCOMPARE(requested.first(), (QVariantList{"Twin", "two"}));

        state->saveEdit("Twin", "deux", false, true);
        QVERIFY(QTest::qWaitFor([&] {
            return state->entries().size() == 2 &&
                   state->entries()[1].toMap().value("label") == "deux";
        }));
        // The twin with the same name must keep its text: the edit belongs to the row and not to
        // the name.
        QVERIFY(readFile(path("animations/t1.json")).contains("one"));

        QSignalSpy failed(state.get(), &CommonDetailViewState::editFailed);
        state->editEntry(0);
        // wait looks for a new signal, so the request from the first edit does not satisfy it.
        QVERIFY(requested.wait(5000));
        // Removed only after the edit was requested, so that the failure falls into the rewrite.
        QFile::remove(path("animations/t1.json"));
        state->saveEdit("Twin", "uno", false, true);
        QVERIFY(failed.wait(5000));
        QVERIFY(failed.first().first().toString().startsWith("Failed to update scene: "));
    }

    void tapDownOutsideTheListDisarms() {
        auto state = openEditor();
        QVERIFY(state);
        QQuickWindow window;
        window.resize(300, 300);
        // Declared after the window and therefore destroyed before it; the window's content item,
        // as parent, would otherwise delete an object on the stack.
        QQuickItem list(window.contentItem());
        list.setPosition({20, 40});
        list.setSize({100, 50});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        state->setListArea(&list);
        const QPointF topLeft = list.mapToGlobal(QPointF(0, 0));

        // Offsets from the corner of a 100 by 50 box. The left and top edges belong to it, the
        // right and bottom ones do not: 99.5 is inside, 100 is outside.
        const struct {
            QPointF offset;
            bool staysArmed;
        } cases[] = {
            {{0, 0}, true},    {{99.5, 49.5}, true}, {{100, 10}, false},
            {{10, 50}, false}, {{-1, 10}, false},
        };
        for (const auto& c : cases) {
            state->toggleOrDeleteAt(1);
            QCOMPARE(state->pendingDeleteIndex(), 1);
            state->handleGlobalTapDown(topLeft + c.offset);
            QCOMPARE(state->pendingDeleteIndex(), c.staysArmed ? 1 : -1);
            // Where the row stayed armed, the next round's toggle would delete it instead of
            // arming it.
            state->clearPendingDelete();
        }
        state->toggleOrDeleteAt(1);
        list.setVisible(false);  // a box not on screen holds no tap
        // The same point kept the row armed in the first case, so only the hidden list can make
        // the difference.
        state->handleGlobalTapDown(topLeft);
        QCOMPARE(state->pendingDeleteIndex(), -1);
    }
};

QTEST_MAIN(CommonDetailViewStateTest)
#include "test_common_detail_view_state.moc"
