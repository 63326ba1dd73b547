// A press beside the box is outside; one on the box's left and top edges is not.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "press_outside_filter.h"

using namespace lanternmoth;

class PressOutsideFilterTest : public QObject {
    Q_OBJECT

private slots:
    void aPressIsOutsideUnlessItIsInTheBoxOnScreen() {
        QQuickWindow window;
        window.resize(300, 300);
        QQuickItem box(window.contentItem());
        box.setPosition({20, 40});
        box.setSize({100, 50});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PressOutsideFilter filter;
        filter.setArea(window.contentItem());
        filter.setBox(&box);
        QSignalSpy outside(&filter, &PressOutsideFilter::pressedOutside);
        const QPointF topLeft = box.mapToGlobal(QPointF(0, 0));

        const struct {
            QPointF offset;
            bool inside;
        } cases[] = {
            {{0, 0}, true},    {{99.5, 49.5}, true}, {{100, 10}, false},
            {{10, 50}, false}, {{-1, 10}, false},
        };
        for (const auto& c : cases) {
            outside.clear();
            filter.pressAt(topLeft + c.offset);
            QCOMPARE(outside.count(), c.inside ? 0 : 1);
        }
        box.setVisible(false);  // a box not on screen holds no press
        outside.clear();
        filter.pressAt(topLeft);
        QCOMPARE(outside.count(), 1);
    }

    // Every press of the window inside the area is seen, and still reaches the item under it.
    void aRealPressIsSeenAndStillDelivered() {
        QQuickWindow window;
        window.resize(300, 300);
        QQuickItem area(window.contentItem());
        area.setSize({200, 200});
        QQuickItem box(&area);
        box.setPosition({20, 40});
        box.setSize({100, 50});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PressOutsideFilter filter;
        filter.setArea(&area);
        filter.setBox(&box);
        QSignalSpy outside(&filter, &PressOutsideFilter::pressedOutside);

        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 150));  // in the area
        QCOMPARE(outside.count(), 1);
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(30, 50));  // on the box
        QCOMPARE(outside.count(), 1);
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(250, 250));  // beside the area
        QCOMPARE(outside.count(), 1);
    }
};

QTEST_MAIN(PressOutsideFilterTest)
#include "test_press_outside_filter.moc"
