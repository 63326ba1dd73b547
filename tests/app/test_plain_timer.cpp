#include <QtQml/qqmlextensionplugin.h>
#include <QAnimationDriver>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

// The views' timer does what QML's Timer does (it starts once made, triggers after its
// interval, again and again only when it repeats, never once stopped) without ever
// starting the animation clock: each start of that clock has the window draw a frame.
class PlainTimerTest : public QObject {
    Q_OBJECT

    // Counts the starts of the clock that drives animations (and QML's Timer).
    class CountingAnimationClock : public QAnimationDriver {
    public:
        int starts = 0;

    protected:
        void start() override {
            ++starts;
            QAnimationDriver::start();
        }
    };

    QQmlEngine _engine;

    std::unique_ptr<QObject> make(const QByteArray& qml) {
        QQmlComponent component(&_engine);
        component.setData("import QtQuick\nimport LanternMoth\n" + qml, QUrl());
        std::unique_ptr<QObject> made(component.create());
        if (!made)
            qWarning() << component.errors();
        return made;
    }

private slots:
    void initTestCase() { _engine.addImportPath(QStringLiteral("qrc:/")); }

    void triggersAsQmlTimerDoes_data() {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("stopAfterMs");  // -1: left running
        QTest::addColumn<int>("fewestTriggers");
        QTest::addColumn<int>("mostTriggers");
        QTest::addColumn<bool>("runningAtTheEnd");
        QTest::newRow("once, then no longer running") << false << -1 << 1 << 1 << false;
        QTest::newRow("repeating, until stopped") << true << 150 << 2 << 8 << false;
        QTest::newRow("stopped before its time") << false << 5 << 0 << 0 << false;
    }
    void triggersAsQmlTimerDoes() {
        QFETCH(bool, repeat);
        QFETCH(int, stopAfterMs);
        QFETCH(int, fewestTriggers);
        QFETCH(int, mostTriggers);
        QFETCH(bool, runningAtTheEnd);
        const auto timer = make(QByteArray("PlainTimer { interval: 30; running: true; repeat: ") +
                                (repeat ? "true" : "false") + " }");
        QVERIFY(timer);
        QSignalSpy triggered(timer.get(), SIGNAL(triggered()));
        QVERIFY(timer->property("running").toBool());
        if (stopAfterMs >= 0) {
            QTest::qWait(stopAfterMs);
            timer->setProperty("running", false);
        }
        const int triggersWhenStopped = triggered.count();
        QTest::qWait(200);  // several intervals
        if (stopAfterMs >= 0)
            QCOMPARE(triggered.count(), triggersWhenStopped);
        QVERIFY2(triggered.count() >= fewestTriggers && triggered.count() <= mostTriggers,
                 qPrintable(QString::number(triggered.count())));
        QCOMPARE(timer->property("running").toBool(), runningAtTheEnd);
    }

    // A delay that runs out and one called off: QML's own Timer starts the clock at each of
    // them (which shows that the count sees a start), this one at none.
    void neverStartsTheAnimationClock() {
        CountingAnimationClock clock;
        clock.install();
        const auto countStarts = [&](const char* type) {
            const int before = clock.starts;
            const auto runsOut = make(QByteArray(type) + " { interval: 20; running: true }");
            const auto calledOff = make(QByteArray(type) + " { interval: 500; running: true }");
            if (!runsOut || !calledOff)
                return -1;
            if (!QTest::qWaitFor([&] { return !runsOut->property("running").toBool(); }))
                return -1;
            calledOff->setProperty("running", false);
            QTest::qWait(50);
            return clock.starts - before;
        };
        QVERIFY(countStarts("Timer") > 0);
        QCOMPARE(countStarts("PlainTimer"), 0);
        clock.uninstall();
    }
};

QTEST_MAIN(PlainTimerTest)
#include "test_plain_timer.moc"
