// What the rows show: answered from the session's look when it covers them, from their own
// files, and never from answers asked before a newer look.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <map>

#include "device_files.h"
#include "page_state.h"
#include "work_gate.h"

using namespace lanternmoth;
using lanternmoth::testing::openPage;
using lanternmoth::testing::PageState;
using lanternmoth::testing::readFile;
using lanternmoth::testing::WorkGate;
using lanternmoth::testing::writeFile;
using lanternmoth::testing::writeFourScenes;
using lanternmoth::testing::writeSlowScenes;

namespace {

// Counts the opens of the files directly in the given folders, as the kernel reports them.
class FileOpens {
public:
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
        while ((got = ::read(_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    ++opens[_folders[event->wd] + "/" + QString::fromLocal8Bit(event->name)];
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

class SceneRowAnswersTest : public QObject {
    Q_OBJECT

    QTemporaryDir _device;

    QString path(const QString& relative) const { return _device.filePath(relative); }

    std::unique_ptr<PageState> openAnswered() { return openPage(_device.path(), true); }

private slots:
    void init() {
        QVERIFY(_device.isValid());
        writeFourScenes(_device.path());
    }

    // Opening reads the playlist once and each scene file once: the order, the available
    // scenes and every row's answers come from one look at the device.
    void openingReadsThePlaylistAndEachSceneFileOnce() {
        writeFile(path("animations/e.json"), R"({"name":"Alpha","frames":[[["text","twin"]]]})");
        FileOpens opens({_device.path(), path("animations")});
        auto page = openAnswered();
        QVERIFY(page);
        // Anything still asked would be under way by now.
        QVERIFY(waitForDeviceWork(5000));
        QCoreApplication::processEvents();
        QVERIFY(page->rows.rowsAnswered());
        const std::map<QString, int> expected{
            {path("showcard.json"), 1},     {path("animations/a.json"), 1},
            {path("animations/b.json"), 1}, {path("animations/c.json"), 1},
            {path("animations/d.json"), 1}, {path("animations/e.json"), 1}};
        QCOMPARE(opens.take(), expected);
        QCOMPARE(page->entryLabels().first(), QString("Alpha"));
    }

    void rowsAnswerFromTheirOwnFiles() {
        writeFile(path("showcard.json"), R"({"order":["t1","t2"]})");
        writeFile(path("animations/t1.json"), R"({"name":"Twin","frames":[[["text","one"]]]})");
        writeFile(path("animations/t2.json"), R"({"name":"Twin","frames":[[["text","two"]]]})");
        auto page = openAnswered();
        QVERIFY(page);
        QCOMPARE(page->entryLabels(), (QStringList{"one", "two"}));
        QCOMPARE(page->entryField("editable"), (QStringList{"true", "true"}));
        // The panel's rows show their own files' texts too (they used to show the shared
        // name alone, the stock scenes having no text scene of these file names), so
        // their first lines no longer read the same.
        const QVariantMap t2 = page->rows.availableAnswer("t2.json");
        QCOMPARE(t2.value("title").toString(), QString("Twin"));
        QCOMPARE(t2.value("isTextAnimation").toBool(), true);
        QCOMPARE(t2.value("text").toString(), QString("two"));
        QCOMPARE(t2.value("sharesLabel").toBool(), false);
    }

    // An entry the look did not answer (dropped in) is answered again; until then it shows
    // its name and is not answered.
    void anEntryTheLookDidNotAnswerIsAnsweredAgain() {
        writeFile(path("animations/t.json"), R"({"name":"Texty","frames":[[["text","hello"]]]})");
        auto page = openAnswered();
        QVERIFY(page);
        page->order.handleExternalDrop("t.json", 0);
        QTRY_COMPARE(page->order.entryCount(), 4);
        QTRY_VERIFY(page->rows.rowsAnswered());
        QCOMPARE(page->entryLabels().first(), QString("hello"));
    }

    // Answers asked before a newer look never replace that look's: the rows show what the
    // newest look at the device said.
    void answersAskedBeforeANewerLookAreDropped() {
        const auto textScene = [](const char* text) {
            return QByteArray("{\"name\":\"Alpha\",\"frames\":[[[\"text\",\"") + text + "\"]]]}";
        };
        writeFile(path("animations/a.json"), textScene("first"));
        auto page = openAnswered();
        QVERIFY(page);
        WorkGate gate;
        gate.holdNext();
        page->order.onReorder(0, 3);  // asks the rows again: held
        QTRY_COMPARE(gate.held(), 1);
        QVERIFY(!page->rows.rowsAnswered());

        writeFile(path("animations/a.json"), textScene("newer"));
        QSignalSpy looks(&page->session, &DeviceSession::lookChanged);
        page->session.reload();
        QVERIFY(looks.wait(5000));
        QVERIFY(page->rows.rowsAnswered());
        QCOMPARE(page->entryLabels(), (QStringList{"Beta", "Gamma", "newer"}));

        writeFile(path("animations/a.json"), textScene("held"));
        gate.release();  // the held answers now read "held"
        QVERIFY(waitForDeviceWork(5000));
        QTest::qWait(50);
        QCOMPARE(page->entryLabels(), (QStringList{"Beta", "Gamma", "newer"}));
        QVERIFY(page->rows.rowsAnswered());
    }

    // Rows being answered while a text edit writes their file are answered again after
    // it: the answers made before the write never stay.
    void aTextEditWhileRowsAreAnsweredShowsTheNewText() {
        writeFile(path("animations/a.json"), R"({"name":"Alpha","frames":[[["text","old"]]]})");
        writeSlowScenes(path("animations"));
        auto page = openAnswered();
        QVERIFY(page);
        page->order.onReorder(2, 0);  // Gamma, Alpha, Beta: asked again, slowly
        QTest::qWait(50);
        SceneTextEdit& edit = page->textEdit;
        QSignalSpy requested(&edit, &SceneTextEdit::editRequested);
        QSignalSpy finished(&edit, &SceneTextEdit::editFinished);
        edit.editEntry(1);
        QVERIFY(requested.wait(10000));
        edit.saveEdit("Alpha", "new", false, true);
        QVERIFY(finished.wait(10000));
        QVERIFY(readFile(path("animations/a.json")).contains("new"));
        QTRY_VERIFY_WITH_TIMEOUT(page->rows.rowsAnswered(), 20000);
        QCOMPARE(page->entryLabels(), (QStringList{"Gamma", "new", "Beta"}));
    }
};

QTEST_MAIN(SceneRowAnswersTest)
#include "test_scene_row_answers.moc"
