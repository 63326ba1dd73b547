#include <QQuickWindow>
#include <QtTest>

#include <memory>

#include "first_frame.h"

using namespace lanternmoth;

// What waits for the window's first frame: nothing while no window is awaited; held work
// runs in the order it was given once the window has shown a frame, or once the fallback has
// passed for a window that is never drawn; work whose context is gone is dropped.
class FirstFrameTest : public QObject {
    Q_OBJECT

private slots:
    void runsAtOnceWhileNoWindowIsAwaited() {
        QObject context;
        bool ran = false;
        afterFirstFrame(&context, [&] { ran = true; });
        QVERIFY(ran);
    }

    void holdsWorkUntilTheWindowShowsItsFirstFrame() {
        const int anHour = 3600 * 1000;
        awaitFirstFrame(anHour);
        QQuickWindow window;
        window.resize(200, 100);
        firstFrameOf(window);
        QObject context;
        auto gone = std::make_unique<QObject>();
        QStringList ran;
        afterFirstFrame(&context, [&] { ran << "first"; });
        afterFirstFrame(gone.get(), [&] { ran << "dropped"; });
        afterFirstFrame(&context, [&] { ran << "second"; });
        gone.reset();
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());

        window.show();
        QTRY_COMPARE(ran, QStringList({"first", "second"}));
        afterFirstFrame(&context, [&] { ran << "later"; });
        QCOMPARE(ran.last(), "later");
    }

    void aWindowNeverDrawnHoldsTheWorkOnlyUntilTheFallback() {
        awaitFirstFrame(50);
        QQuickWindow neverShown;
        firstFrameOf(neverShown);
        QObject context;
        bool ran = false;
        afterFirstFrame(&context, [&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }
};

QTEST_MAIN(FirstFrameTest)
#include "test_first_frame.moc"
