// The order list's selection on an open device: what it says, how its moves and deletion
// edit the order (one step each), and that any other change of the order clears it, for
// its positions would name other entries.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "device_files.h"
#include "order_selection.h"
#include "page_state.h"

using namespace lanternmoth;
using lanternmoth::testing::openPage;
using lanternmoth::testing::PageState;
using lanternmoth::testing::writeFile;
using lanternmoth::testing::writeFourScenes;

class OrderSelectionTest : public QObject {
    Q_OBJECT

    QTemporaryDir _device;

private slots:
    void init() {
        QVERIFY(_device.isValid());
        writeFourScenes(_device.path());
    }

    void clicksCtrlAndShiftSayWhatIsSelected() {
        auto page = openPage(_device.path());
        QVERIFY(page);
        OrderSelection selection;
        selection.setOrder(&page->order);
        QCOMPARE(selection.summary(), QString());
        selection.selectOnly(2);
        selection.toggle(0);  // the anchor now
        QCOMPARE(selection.indices(), (QList<int>{0, 2}));
        QCOMPARE(selection.summary(), QString("2 of 3 selected"));
        selection.extendTo(1);
        QCOMPARE(selection.indices(), (QList<int>{0, 1}));
        selection.selectAll();
        QCOMPARE(selection.summary(), QString("3 of 3 selected"));
        selection.toggle(5);  // no such entry
        QCOMPARE(selection.count(), 3);
        selection.clear();
        QCOMPARE(selection.count(), 0);
    }

    void itsOwnEditsAreOneStepEachAndKeepItOnItsEntries() {
        auto page = openPage(_device.path());
        QVERIFY(page);
        SceneOrderState& order = page->order;
        OrderSelection selection;
        selection.setOrder(&order);

        selection.selectOnly(0);
        selection.toggle(2);
        QCOMPARE(selection.moveBy(1, 2), 2);  // Gamma, at the end, blocks; Alpha moves on
        QCOMPARE(page->entryNames(), (QStringList{"Beta", "Alpha", "Gamma"}));
        QCOMPARE(selection.indices(), (QList<int>{1, 2}));
        QCOMPARE(order.undoText(), QString("Undo move of Alpha"));  // the one that moved

        QCOMPARE(selection.moveTo(0, 1), 0);
        QCOMPARE(page->entryNames(), (QStringList{"Alpha", "Gamma", "Beta"}));
        QCOMPARE(selection.indices(), (QList<int>{0, 1}));

        QCOMPARE(selection.removeSelected(), 0);
        QCOMPARE(page->entryNames(), (QStringList{"Beta"}));
        QCOMPARE(order.undoText(), QString("Undo deletion of 2 scenes"));
        QCOMPARE(selection.count(), 0);
        order.undo();
        order.undo();
        QCOMPARE(page->entryNames(), (QStringList{"Beta", "Alpha", "Gamma"}));
    }

    void anyOtherChangeOfTheOrderClearsIt() {
        const QString device = _device.path();
        const struct {
            const char* what;
            std::function<void(SceneOrderState&)> change;
        } cases[] = {
            {"a drag of one entry", [](SceneOrderState& o) { o.onReorder(0, 3); }},
            {"an undo", [](SceneOrderState& o) { o.undo(); }},
            {"a sort", [](SceneOrderState& o) { o.reverseOrder(); }},
            {"a dropped scene", [](SceneOrderState& o) { o.handleExternalDrop("d.json", 1); }},
            {"a reload of an order as long",
             [device](SceneOrderState& o) {
                 writeFile(device + "/showcard.json",
                           R"({"scenes":"animations","order":["c","b","a"]})");
                 o.loadOrderFromDevice();
             }},
        };
        for (const auto& c : cases) {
            writeFourScenes(device);
            auto page = openPage(device);
            QVERIFY(page);
            page->order.onReorder(1, 0);  // something to undo
            OrderSelection selection;
            selection.setOrder(&page->order);
            selection.selectOnly(2);
            c.change(page->order);
            QVERIFY2(QTest::qWaitFor([&] { return selection.count() == 0; }), c.what);
            QCOMPARE(selection.anchor(), -1);
        }
    }

    // A save writes the order as it stands: the selected entries stay where they are, so
    // the selection stays on them.
    void aSaveKeepsIt() {
        auto page = openPage(_device.path());
        QVERIFY(page);
        SceneOrderState& order = page->order;
        order.onReorder(1, 0);
        OrderSelection selection;
        selection.setOrder(&order);
        selection.selectOnly(0);
        selection.toggle(2);
        QSignalSpy saved(&order, &SceneOrderState::saveSucceeded);
        order.saveChanges();
        QVERIFY(saved.wait());
        QCOMPARE(selection.indices(), (QList<int>{0, 2}));
        QCOMPARE(selection.anchor(), 2);
        // The next edit of another kind clears it as before.
        order.onReorder(0, 1);
        QCOMPARE(selection.count(), 0);
    }
};

QTEST_MAIN(OrderSelectionTest)
#include "test_order_selection.moc"
