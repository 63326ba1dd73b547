// The note when a gadget is plugged in, through a stand-in for the desktop's notification
// service that the test itself registers on a session bus of its own (dbus-run-session with
// a configuration that starts none of the machine's services).
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "plug_in_notes.h"

using namespace lanternmoth;

class FakeNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed;

    // What a notification server sends when the user presses an action of note `id`.
    void press(uint id, const QString& action) {
        QDBusMessage token = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActivationToken"));
        token << id << QStringLiteral("token-%1").arg(id);
        QDBusMessage invoked = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        invoked << id << action;
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        bus.send(token);
        bus.send(invoked);
    }

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        shown.append({summary, body, actions});
        return static_cast<uint>(shown.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
};

class PlugInNotesTest : public QObject {
    Q_OBJECT

    QTemporaryDir _home;
    FakeNotifications _service;

    static QVariantList devices(const QStringList& paths) {
        QVariantList list;
        for (const QString& path : paths)
            list.append(
                QVariantMap{{"path", path}, {"name", "LANTERNMOTH"}, {"title", "LANTERNMOTH"}});
        return list;
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus of its own: run under dbus-run-session");
        qputenv("XDG_CONFIG_HOME", _home.path().toUtf8());
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &_service,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void init() {
        _service.shown.clear();
        _service.closed.clear();
        QSettings().clear();
    }

    void aGadgetPluggedInWhileTheWindowIsElsewhereIsNotedAndOpenTakesItsPath() {
        PlugInNotes notes;
        QSignalSpy opened(&notes, &PlugInNotes::openRequested);
        // Listed by the first search: there before the app started.
        notes.follow(devices({"/media/ana/LANTERNMOTH"}), false);
        notes.follow(devices({"/media/ana/LANTERNMOTH"}), true);
        notes.follow(devices({"/media/ana/LANTERNMOTH", "/media/ana/LANTERNMOTH1"}), true);
        QTRY_COMPARE(_service.shown.size(), 1);
        QCOMPARE(_service.shown[0].summary, QStringLiteral("LANTERNMOTH connected"));
        QCOMPARE(_service.shown[0].body, QStringLiteral("/media/ana/LANTERNMOTH1"));
        QCOMPARE(_service.shown[0].actions, (QStringList{"default", "Open", "open", "Open"}));

        _service.press(1, QStringLiteral("open"));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toString(), QStringLiteral("/media/ana/LANTERNMOTH1"));
        QCOMPARE(opened[0][2].toString(), QStringLiteral("token-1"));

        // Unplugged again: its note goes; plugged back in, it is noted anew.
        notes.follow(devices({"/media/ana/LANTERNMOTH"}), true);
        QTRY_COMPARE(_service.closed, QList<uint>{1});
        notes.follow(devices({"/media/ana/LANTERNMOTH", "/media/ana/LANTERNMOTH1"}), true);
        QTRY_COMPARE(_service.shown.size(), 2);
        _service.press(1, QStringLiteral("open"));  // a note of the past opens nothing
        _service.press(2, QStringLiteral("default"));
        QTRY_COMPARE(opened.count(), 2);
        QCOMPARE(opened[1][0].toString(), QStringLiteral("/media/ana/LANTERNMOTH1"));
    }

    // Unplugged before the service said which note it showed: that note goes too, and opens
    // nothing.
    void aGadgetGoneBeforeItsNoteWasShownLeavesNoNote() {
        PlugInNotes notes;
        QSignalSpy opened(&notes, &PlugInNotes::openRequested);
        notes.follow({}, false);
        notes.follow({}, true);
        notes.follow(devices({"/media/ana/LANTERNMOTH"}), true);
        notes.follow({}, true);
        QTRY_COMPARE(_service.shown.size(), 1);
        QTRY_COMPARE(_service.closed, QList<uint>{1});
        _service.press(1, QStringLiteral("open"));
        QTest::qWait(200);
        QCOMPARE(opened.count(), 0);
    }

    void nothingIsNotedWhileTheWindowIsActiveOrTheNotesAreOff() {
        PlugInNotes notes;
        // The first search's end, with what it found: nothing of it is new.
        notes.follow({}, false);
        notes.follow(devices({"/media/ana/LANTERNMOTH0"}), true);
        notes.setWindowActive(true);
        notes.follow(devices({"/media/ana/LANTERNMOTH"}), true);
        notes.setWindowActive(false);
        notes.setEnabled(false);
        notes.follow(devices({"/media/ana/LANTERNMOTH", "/media/ana/LANTERNMOTH1"}), true);
        // Kept between runs.
        PlugInNotes nextRun;
        QVERIFY(!nextRun.isEnabled());
        nextRun.follow({}, true);
        nextRun.follow(devices({"/media/ana/LANTERNMOTH2"}), true);
        // A note that would come now is one the service was asked for before these.
        notes.setEnabled(true);
        notes.follow(devices({"/media/ana/LANTERNMOTH3"}), true);
        QTRY_COMPARE(_service.shown.size(), 1);
        QCOMPARE(_service.shown[0].body, QStringLiteral("/media/ana/LANTERNMOTH3"));
    }
};

QTEST_GUILESS_MAIN(PlugInNotesTest)
#include "test_plug_in_notes.moc"
