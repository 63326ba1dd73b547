// The text edit's session: what the dialog opens on, what it writes, and where a failure
// is told.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "device_files.h"
#include "page_state.h"

using namespace lanternmoth;
using lanternmoth::testing::openPage;
using lanternmoth::testing::PageState;
using lanternmoth::testing::readFile;
using lanternmoth::testing::writeFile;

// Each test opens the page on a device whose two scenes are both named "Twin", so only the file
// tells them apart. An edit starts with editEntry or editAvailableScene, waits for editRequested,
// then calls saveEdit and waits for its outcome.
class SceneTextEditTest : public QObject {
    Q_OBJECT

    QTemporaryDir _device;

    QString path(const QString& relative) const { return _device.filePath(relative); }

    std::unique_ptr<PageState> openAnswered() { return openPage(_device.path(), true); }

private slots:
    void init() {
        QVERIFY(_device.isValid());
        // One folder serves all the tests, and Qt Test runs init before each, so files a previous
        // test rewrote or removed must go first. The folder itself is deleted too, hence the
        // mkpath.
        QDir(_device.path()).removeRecursively();
        QDir().mkpath(_device.path());
        writeFile(path("showcard.json"), R"({"order":["t1","t2"]})");
        writeFile(path("animations/t1.json"), R"({"name":"Twin","frames":[[["text","one"]]]})");
        writeFile(path("animations/t2.json"), R"({"name":"Twin","frames":[[["text","two"]]]})");
    }

    void anEntryIsEditedInItsOwnFile() {
        auto page = openAnswered();
        QVERIFY(page);
        SceneTextEdit& edit = page->textEdit;
        QSignalSpy requested(&edit, &SceneTextEdit::editRequested);
        QSignalSpy finished(&edit, &SceneTextEdit::editFinished);
        edit.editEntry(1);
        QVERIFY(requested.wait(5000));
        // Row 1 is t2.json, so the dialog must open on "two"; a lookup by the shared name could
        // give "one".
        QCOMPARE(requested.first(), (QVariantList{"Twin", "two"}));

        edit.saveEdit("Twin", "deux", false, true);
        // Checked before the event loop runs again, while the write is still under way. The wait
        // below needs a signal that comes after it starts.
        QVERIFY(edit.busy());
        QVERIFY(finished.wait(5000));
        QVERIFY(!edit.busy());
        QTRY_COMPARE(page->entryLabels(), (QStringList{"one", "deux"}));
        QVERIFY(readFile(path("animations/t1.json")).contains("one"));
        // The playlist names files, not texts, so an edited text leaves the order as saved.
        QVERIFY(!page->order.hasUnsavedChanges());
    }

    void aRenameShowsInTheOrderWithoutMarkingIt() {
        auto page = openAnswered();
        QVERIFY(page);
        SceneTextEdit& edit = page->textEdit;
        QSignalSpy requested(&edit, &SceneTextEdit::editRequested);
        QSignalSpy finished(&edit, &SceneTextEdit::editFinished);
        edit.editAvailableScene("t1.json");
        QVERIFY(requested.wait(5000));
        // The flags are true, false for a new name with the old text; the edits that change only
        // the text pass false, true.
        edit.saveEdit("Solo", "one", true, false);
        QVERIFY(finished.wait(5000));
        QCOMPARE(page->entryNames(), (QStringList{"Solo", "Twin"}));
        QCOMPARE(page->entryField("changed"), (QStringList{"false", "false"}));
        QVERIFY(readFile(path("animations/t1.json")).contains(R"("name":"Solo")"));
    }

    void nothingChangedWritesNothing() {
        auto page = openAnswered();
        QVERIFY(page);
        const QByteArray before = readFile(path("animations/t1.json"));
        SceneTextEdit& edit = page->textEdit;
        QSignalSpy requested(&edit, &SceneTextEdit::editRequested);
        QSignalSpy finished(&edit, &SceneTextEdit::editFinished);
        edit.editEntry(0);
        QVERIFY(requested.wait(5000));
        edit.saveEdit("  Twin ", "one", true, true);  // the same but for white space
        // No wait here: with nothing to write, saveEdit itself must emit editFinished before it
        // returns, and a wait started now would miss it.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!edit.busy());
        QCOMPARE(readFile(path("animations/t1.json")), before);
    }

    // A failure stays in the open dialog; once it is closed it is told by the page.
    void aFailedWriteIsToldWhereTheUserLooks() {
        auto page = openAnswered();
        QVERIFY(page);
        SceneTextEdit& edit = page->textEdit;
        QSignalSpy requested(&edit, &SceneTextEdit::editRequested);
        QSignalSpy failed(&edit, &SceneTextEdit::editFailed);
        QSignalSpy failedLater(&edit, &SceneTextEdit::updateFailed);
        edit.editEntry(0);
        QVERIFY(requested.wait(5000));
        // Removed after the dialog opened and before the save, so that opening succeeds and only
        // the write fails.
        QFile::remove(path("animations/t1.json"));
        edit.saveEdit("Twin", "uno", false, true);
        QVERIFY(failed.wait(5000));
        QVERIFY(failed.first().first().toString().startsWith("Failed to update scene: "));

        edit.editEntry(1);
        QVERIFY(requested.wait(5000));
        QFile::remove(path("animations/t2.json"));
        edit.saveEdit("Twin", "dos", false, true);
        // Called before the event loop runs again, so the failure arrives with the dialog already
        // closed and must come as updateFailed.
        edit.cancelEdit();  // the dialog closed while the write runs
        QVERIFY(failedLater.wait(5000));
        // Still the one failure of the first half: the second was not told to the dialog as well.
        QCOMPARE(failed.count(), 1);
    }
};

QTEST_MAIN(SceneTextEditTest)
#include "test_scene_text_edit.moc"
