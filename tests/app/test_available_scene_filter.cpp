// The available scenes panel's filter: which rows a typed filter keeps (by name, text,
// file name and label, ignoring case and accents), that each kept row names its own
// file, and the type-ahead over the rows shown.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "available_scene_filter.h"

using namespace lanternmoth;

namespace {

// A text animation is labelled by its text, not its title, so the two can be told apart in the
// type-ahead test.
AvailableShown textScene(const QString& title, const QString& text) {
    AvailableShown shown;
    shown.title = title;
    shown.isTextAnimation = true;
    shown.text = text;
    shown.dragLabel = text;
    return shown;
}

// A scene without a text, labelled by its title.
AvailableShown plainScene(const QString& title) {
    AvailableShown shown;
    shown.title = title;
    shown.dragLabel = title;
    return shown;
}

// Reads the rows through index() and data(), as a view does, so it also checks that each shown row
// is mapped to the right file.
QStringList shownFiles(const AvailableSceneFilter& filter) {
    QStringList files;
    for (int row = 0; row < filter.count(); ++row)
        files.append(filter.data(filter.index(row), AvailableSceneFilter::FileNameRole).toString());
    return files;
}

}  // namespace

// Each test builds its own filter, so nothing carries over between them. setScenes gives the files
// in order, setShownAnswers what is known of them by file name, and setQuery narrows the rows;
// count() is then the rows shown and totalCount() all the files.
class AvailableSceneFilterTest : public QObject {
    Q_OBJECT

private slots:
    // Each row describes one scene, a query, and whether the scene should stay. An empty text
    // stands for a scene that is not a text animation.
    void matching_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("shown");

        QTest::newRow("name, other case") << "Sunrise"
                                          << ""
                                          << "a.json"
                                          << "SUNR" << true;
        QTest::newRow("name, middle") << "Sunrise"
                                      << ""
                                      << "a.json"
                                      << "rise" << true;
        QTest::newRow("text") << "Greeting"
                              << "Happy birthday"
                              << "a.json"
                              << "birth" << true;
        // Neither the name nor the text holds the query, so the match can come only from the file
        // name.
        QTest::newRow("file name") << "Greeting"
                                   << "Hello"
                                   << "party-07.json"
                                   << "PARTY-0" << true;
        QTest::newRow("file name extension") << "Greeting"
                                             << "Hello"
                                             << "a.json"
                                             << ".json" << true;
        QTest::newRow("accent in the name") << "Crème brûlée"
                                            << ""
                                            << "a.json"
                                            << "creme brulee" << true;
        // The accent is on the typed side here, so the query has to be folded as well as the
        // scene's texts.
        QTest::newRow("accent typed") << "Creme"
                                      << ""
                                      << "a.json"
                                      << "crème" << true;
        // The two words are looked for one by one, so the comma between them in the text does not
        // matter.
        QTest::newRow("accent in the text") << "Hello"
                                            << "¡Olé, señor!"
                                            << "a.json"
                                            << "OLE SENOR" << true;
        QTest::newRow("accented capital") << "ÉTÉ"
                                          << ""
                                          << "a.json"
                                          << "ete" << true;
        // The same letter written in two ways: an e followed by a combining accent in the name, a
        // single accented character in the query.
        QTest::newRow("decomposed input") << QString::fromUtf8("Cafe\xCC\x81") << ""
                                          << "a.json" << QString::fromUtf8("caf\xC3\xA9") << true;
        // One letter becomes two, so folding character by character to the same length would not
        // find it.
        QTest::newRow("sharp s") << "Straße"
                                 << ""
                                 << "a.json"
                                 << "strasse" << true;
        // The name starts with the single character for the fi ligature, which must be taken apart
        // into f and i to match.
        QTest::newRow("ligature") << QString::fromUtf8("\xEF\xAC\x81re") << ""
                                  << "a.json"
                                  << "fire" << true;
        QTest::newRow("words in any order") << "Red sunrise"
                                            << ""
                                            << "a.json"
                                            << "sun red" << true;
        // "happy" is found in the text and "party" in the name: the words need not share one
        // field.
        QTest::newRow("words across name and text") << "Party"
                                                    << "Happy"
                                                    << "a.json"
                                                    << "happy party" << true;
        // "sun" is found but "blue" is not; one missing word is enough to hide the row.
        QTest::newRow("one word missing") << "Red sunrise"
                                          << ""
                                          << "a.json"
                                          << "sun blue" << false;
        QTest::newRow("not there") << "Sunrise"
                                   << "Good morning"
                                   << "a.json"
                                   << "night" << false;
        // Guards against running the fields together without a break: "Sun" and "rise" joined
        // would hold "sunrise".
        QTest::newRow("no word across two texts") << "Sun"
                                                  << "rise"
                                                  << "a.json"
                                                  << "sunrise" << false;
        // Spaces alone make no words, so there is nothing a scene could fail to match.
        QTest::newRow("blank shows all") << "Sunrise"
                                         << ""
                                         << "a.json"
                                         << "   " << true;
    }

    void matching() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        QFETCH(QString, query);
        QFETCH(bool, shown);

        AvailableSceneFilter filter;
        // The other file comes first, so the scene under test is at row 1 of the whole list and
        // moves to row 0 when the filter hides the other.
        filter.setScenes({QStringLiteral("other.json"), fileName});
        filter.setShownAnswers(
            {{fileName, text.isEmpty() ? plainScene(title) : textScene(title, text)},
             {QStringLiteral("other.json"), plainScene(QStringLiteral("Zzz"))}});
        filter.setQuery(query);
        // A hidden file has a negative row.
        QCOMPARE(filter.rowOf(fileName) >= 0, shown);
        // The total counts both files whatever the query hides.
        QCOMPARE(filter.totalCount(), 2);
    }

    // A filtered row is its own scene, not the one at its place in the whole list.
    void aFilteredRowNamesItsOwnFile() {
        AvailableSceneFilter filter;
        // Checks the model's indexes and signals on each change and fails the test when they do
        // not agree.
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setScenes({"a.json", "b.json", "c.json", "d.json"});
        filter.setShownAnswers({{"a.json", plainScene("Alpha")},
                                {"b.json", plainScene("Beta")},
                                {"c.json", textScene("Gamma", "Rocket")},
                                {"d.json", plainScene("Delta rocket")}});
        // Found in the text of c.json and in the name of d.json.
        filter.setQuery("rocket");
        QCOMPARE(shownFiles(filter), QStringList({"c.json", "d.json"}));
        // Row 0 under the filter is c.json, which is at place 2 in the whole list; a.json here
        // would mean the row was not mapped.
        QCOMPARE(filter.fileNameAt(0), QStringLiteral("c.json"));
        QCOMPARE(filter.count(), 2);
        // A query that shows the same rows leaves the view alone.
        QSignalSpy removed(&filter, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
        // "rock" begins "rocket", so c.json and d.json stay and no row signal is due.
        filter.setQuery("rock");
        QCOMPARE(removed.count() + inserted.count() + resets.count(), 0);
        // a.json and b.json come back ahead of the two rows already shown, as inserted rows and
        // not by a reset.
        filter.setQuery("");
        QCOMPARE(shownFiles(filter), QStringList({"a.json", "b.json", "c.json", "d.json"}));
        QCOMPARE(resets.count(), 0);
    }

    // As the filter changes, the rows that stay keep their place: the view is told of the
    // runs of rows that go and that come, and ends with the rows the filter shows.
    void rowsComeAndGoAsTheFilterChanges() {
        AvailableSceneFilter filter;
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList files;
        QHash<QString, AvailableShown> answers;
        // Titles with overlapping words: 7 gives "odd", 9 "odd three", 10 "even five" and 15 "odd
        // three five". The queries below thus pick rows scattered in many short runs.
        for (int i = 0; i < 40; ++i) {
            const QString file = QStringLiteral("s%1.json").arg(i);
            files.append(file);
            answers.insert(file, plainScene(QStringLiteral("%1%2%3")
                                                .arg(i % 2 ? "odd" : "even")
                                                .arg(i % 3 ? "" : " three")
                                                .arg(i % 5 ? "" : " five")));
        }
        filter.setScenes(files);
        filter.setShownAnswers(answers);
        QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
        // The order matters, as each step starts from the rows the last one left: "" brings back
        // all 40, "even five" keeps 0, 10, 20 and 30, "zzz" empties the list and "e" fills it
        // again from nothing.
        for (const char* query :
             {"odd", "three", "odd three", "five", "", "even five", "zzz", "e", "odd"}) {
            filter.setQuery(QString::fromLatin1(query));
            QStringList expected;
            for (const QString& file : files) {
                // The title alone is enough to work out the expected rows, since names such as
                // s7.json hold none of the query words.
                const QString title = answers[file].title;
                // Starts true, so the empty query, which splits into no words, expects all the
                // files.
                bool all = true;
                for (const QString& word :
                     QString::fromLatin1(query).split(' ', Qt::SkipEmptyParts))
                    all = all && title.contains(word);
                if (all)
                    expected.append(file);
            }
            QCOMPARE(shownFiles(filter), expected);
        }
        // Counted over the whole run of queries, including those to and from an empty list.
        QCOMPARE(resets.count(), 0);
        // Other files: the row of the file still there stays, the others go.
        filter.setScenes({"s1.json", "new.json"});
        QCOMPARE(resets.count(), 0);
        // The query is still "odd". s1.json keeps the answer given earlier, titled "odd", while
        // new.json has no answer and no "odd" in its name, so it stays hidden.
        QCOMPARE(shownFiles(filter), QStringList({"s1.json"}));
    }

    // Files added and removed on the device while the panel shows them: the rows of the
    // files still there stay where the view has them (no reset), with or without a filter.
    void rowsFollowFilesAddedAndRemoved_data() {
        // The files before and after the change, the query in force throughout, and the rows
        // expected at the end.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        const QStringList abcd{"a.json", "b.json", "c.json", "d.json"};
        QTest::newRow("one added") << abcd << QStringList{"a.json", "b.json", "bb.json", "c.json", "d.json"}
                                   << "" << QStringList{"a.json", "b.json", "bb.json", "c.json", "d.json"};
        QTest::newRow("one removed") << abcd << QStringList{"a.json", "c.json", "d.json"} << ""
                                     << QStringList{"a.json", "c.json", "d.json"};
        // Changes at both ends at once, around b.json and c.json, which stay.
        QTest::newRow("first and last replaced")
            << abcd << QStringList{"0.json", "b.json", "c.json", "e.json"} << ""
            << QStringList{"0.json", "b.json", "c.json", "e.json"};
        // Without answers the file names are matched. Before, only b.json is shown; after, it is
        // gone and ab.json and db.json come in, while c.json stays hidden.
        QTest::newRow("under a filter")
            << abcd << QStringList{"a.json", "ab.json", "c.json", "db.json"} << "b"
            << QStringList{"ab.json", "db.json"};
        // No file is in both lists, and even so the change must come without a reset.
        QTest::newRow("all gone") << abcd << QStringList{"x.json"} << "" << QStringList{"x.json"};
    }

    void rowsFollowFilesAddedAndRemoved() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        AvailableSceneFilter filter;
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setScenes(before);
        filter.setQuery(query);
        // Set up after the first files and the query, so it counts only what the second setScenes
        // does.
        QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
        filter.setScenes(after);
        QCOMPARE(shownFiles(filter), shown);
        // The total follows the new list even when the filter hides part of it: four files under
        // "b", two of them shown.
        QCOMPARE(filter.totalCount(), after.size());
        QCOMPARE(resets.count(), 0);
    }

    // Rows not answered yet match by their file name; an answer that arrives is matched.
    void answersArrivingNarrowTheRows() {
        AvailableSceneFilter filter;
        filter.setScenes({"a.json", "b.json"});
        filter.setQuery("beach");
        // No answers yet, and neither file name holds "beach".
        QCOMPARE(filter.count(), 0);
        filter.setShownAnswers({{"a.json", textScene("Beach", "Waves")}});
        QCOMPARE(shownFiles(filter), QStringList({"a.json"}));
        // A new answer replaces the old one for the same file, so the row that was shown has to go
        // again.
        filter.setShownAnswers({{"a.json", textScene("Forest", "Trees")}});
        QCOMPARE(filter.count(), 0);
        // The new file has no answer but matches at once by its name; a.json keeps its "Forest"
        // answer and stays out.
        filter.setScenes({"a.json", "b.json", "beach.json"});
        QCOMPARE(shownFiles(filter), QStringList({"beach.json"}));
    }

    void typeAhead_data() {
        // What was typed, the row the search starts at (itself included), and the row it should
        // find, or -1 for none.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("row");

        // Rows: "Apple" (text animation shown by its text "Banana"), "Cherry", "Álamo",
        // "Blueberry".
        QTest::newRow("label is the text") << "ban" << 0 << 0;
        // Row 0 is named "Apple" but shows "Banana", and the search goes by what the row shows.
        QTest::newRow("not the name under it") << "apple" << 0 << -1;
        // Starts past "Banana" at row 0, so "Blueberry" at row 3 is the next match.
        QTest::newRow("next from the row given") << "b" << 1 << 3;
        // Rows 2 and 3 do not match; the search goes on from row 0 and finds "Cherry" at row 1.
        QTest::newRow("wraps to the start") << "c" << 2 << 1;
        // The row after the last one (the keyboard is on the last): round to the first.
        QTest::newRow("past the last row to the first") << "b" << 4 << 0;
        QTest::newRow("accent and case ignored") << "ALA" << 0 << 2;
        // Both "Cherry" and "Blueberry" end in it, but no label begins with it.
        QTest::newRow("start of the label only") << "erry" << 0 << -1;
    }

    void typeAhead() {
        QFETCH(QString, typed);
        QFETCH(int, from);
        QFETCH(int, row);

        AvailableSceneFilter filter;
        // Rows follow the order given here, not the alphabet, so the row numbers expected above
        // depend on it.
        filter.setScenes({"a.json", "c.json", "al.json", "b.json"});
        filter.setShownAnswers({{"a.json", textScene("Apple", "Banana")},
                                {"c.json", plainScene("Cherry")},
                                {"al.json", plainScene("Álamo")},
                                {"b.json", plainScene("Blueberry")}});
        QCOMPARE(filter.nextStartingWith(typed, from), row);
    }
};

// The filter is tested without any window, so a plain core application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(AvailableSceneFilterTest)
#include "test_available_scene_filter.moc"
