// The session's looks at its device: which one is shown, and what a silent device shows.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "device_files.h"
#include "device_session.h"
#include "work_gate.h"

using namespace lanternmoth;
using lanternmoth::testing::WorkGate;
using lanternmoth::testing::writeFile;

namespace {

void makeDevice(const QString& root, const QStringList& files) {
    writeFile(root + "/showcard.json", R"({"scenes":"animations","order":["a"]})");
    for (const QString& file : files)
        writeFile(root + "/animations/" + file, R"({"name":"A"})");
}

bool loaded(const DeviceSession& session) {
    return QTest::qWaitFor([&] { return session.loadState() == DeviceSession::Done; });
}

}  // namespace

class DeviceSessionTest : public QObject {
    Q_OBJECT

    QTemporaryDir _devices;

private slots:
    void init() {
        QDir(_devices.path()).removeRecursively();
        QDir().mkpath(_devices.path());
        setDeviceAnswerLimitMs(10000);
    }

    void aNewerLookIsNotReplacedByAnOlderOneThatEndsLater() {
        const QString device = _devices.filePath("one");
        makeDevice(device, {"a.json"});
        DeviceSession session;
        session.setDevicePath(device);
        session.componentComplete();
        QVERIFY(loaded(session));
        QCOMPARE(session.generation(), 1);

        WorkGate gate;
        gate.holdNext();
        const int older = session.reload();
        QTRY_COMPARE(gate.held(), 1);
        writeFile(device + "/animations/b.json", R"({"name":"B"})");
        QSignalSpy looks(&session, &DeviceSession::lookChanged);
        const int newer = session.reload();
        QVERIFY(newer > older);
        QVERIFY(looks.wait(5000));
        QCOMPARE(session.generation(), newer);
        QCOMPARE(session.availableScenes(), (QStringList{"a.json", "b.json"}));

        QFile::remove(device + "/animations/b.json");
        gate.release();  // the older look now reads the device without b.json
        QVERIFY(waitForDeviceWork(5000));
        QTest::qWait(50);
        QCOMPARE(looks.count(), 1);
        QCOMPARE(session.generation(), newer);
        QCOMPARE(session.availableScenes(), (QStringList{"a.json", "b.json"}));
    }

    void aLookOfAFormerPathIsDropped() {
        const QString first = _devices.filePath("first");
        const QString second = _devices.filePath("second");
        makeDevice(first, {"first.json"});
        makeDevice(second, {"second.json"});
        WorkGate gate;
        gate.holdNext();
        DeviceSession session;
        session.setDevicePath(first);
        session.componentComplete();
        QTRY_COMPARE(gate.held(), 1);
        session.setDevicePath(second);
        QVERIFY(loaded(session));
        QCOMPARE(session.availableScenes(), QStringList{"second.json"});
        gate.release();
        QVERIFY(waitForDeviceWork(5000));
        QTest::qWait(50);
        QCOMPARE(session.availableScenes(), QStringList{"second.json"});
    }

    // The look taken after the page wrote the device waits for a slow device however long
    // it takes: the lists stay on screen meanwhile.
    void aLookAfterAWriteKeepsTheListsOnASlowDevice() {
        const QString device = _devices.filePath("slow");
        makeDevice(device, {"a.json"});
        DeviceSession session;
        session.setDevicePath(device);
        session.componentComplete();
        QVERIFY(loaded(session));
        setDeviceAnswerLimitMs(300);
        WorkGate gate;
        gate.holdNext();
        writeFile(device + "/animations/b.json", R"({"name":"B"})");
        session.deviceWritten(true);
        QTRY_COMPARE(gate.held(), 1);
        QTest::qWait(900);
        QCOMPARE(session.loadState(), DeviceSession::Done);
        QSignalSpy looks(&session, &DeviceSession::lookChanged);
        gate.release();
        QVERIFY(looks.wait(5000));
        QCOMPARE(session.availableScenes(), (QStringList{"a.json", "b.json"}));
    }

    // A look asked before a write is dropped, and one taken after it shows: a look that read
    // the playlist before a save wrote it must not pass for a change on the device.
    void aWriteDropsTheLooksAskedBeforeIt() {
        for (const bool save : {false, true}) {
            const QString device = _devices.filePath(save ? "saved" : "written");
            makeDevice(device, {"a.json"});
            DeviceSession session;
            session.setDevicePath(device);
            session.componentComplete();
            QVERIFY(loaded(session));
            WorkGate gate;
            gate.holdNext();
            const int before = session.reload();
            QTRY_COMPARE(gate.held(), 1);
            QSignalSpy looks(&session, &DeviceSession::lookChanged);
            if (save)
                session.playlistWritten(R"({"scenes":"animations","order":["a"]})");
            else
                session.deviceWritten(false);  // takes a new look: the held one may hold the old
            QVERIFY(looks.wait(5000));
            QVERIFY(session.generation() > before);
            const int shown = session.generation();
            gate.release();
            QVERIFY(waitForDeviceWork(5000));
            QTest::qWait(50);
            QCOMPARE(session.generation(), shown);
        }
    }

    // The lists say the device does not answer; what it answers at last is dropped, and a
    // reload asked for afterwards is shown.
    void aSilentDeviceSaysSoUntilItIsAskedAgain() {
        const QString device = _devices.filePath("stuck");
        makeDevice(device, {"a.json"});
        setDeviceAnswerLimitMs(300);
        WorkGate gate;
        gate.holdAll();
        DeviceSession session;
        QSignalSpy failed(&session, &DeviceSession::lookFailed);
        session.setDevicePath(device);
        session.componentComplete();
        QCOMPARE(session.loadState(), DeviceSession::Pending);
        QTRY_COMPARE_WITH_TIMEOUT(session.loadState(), DeviceSession::Failed, 5000);
        QCOMPARE(session.loadError(), QString("The device is not responding."));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(1).toBool(), false);  // not answered

        gate.release();
        QVERIFY(waitForDeviceWork(5000));
        QTest::qWait(50);
        QCOMPARE(session.loadState(), DeviceSession::Failed);
        QCOMPARE(session.generation(), 0);

        session.reload();
        QVERIFY(loaded(session));
        QCOMPARE(session.availableScenes(), QStringList{"a.json"});
    }
};

QTEST_MAIN(DeviceSessionTest)
#include "test_device_session.moc"
