// The desktop's own dialogs and file manager, asked over a private session bus (the test
// runs under dbus-run-session) where the test itself answers as the desktop portal and as
// the file manager, or where nothing answers and the app's own widget dialog is shown.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "file_chooser.h"
#include "file_manager.h"

using namespace lanternmoth;

// The part of the desktop portal the app asks: its file chooser, answering every question
// with `response` and `uris` as a real portal does, by a signal on the request's path.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // Each request overwrites `method`, `title` and `options`, so they tell of the last one only.
    // `response` and `uris` are read when the answer goes out, not when the question comes in, so
    // a test sets them before it opens a chooser and leaves them until the answer has arrived.
    QString method;
    QString title;
    QVariantMap options;
    uint response = 0;
    QStringList uris;

public slots:
    // Called over the bus by its slot name, so renaming it would break the call. The unnamed first
    // argument is ignored.
    QDBusObjectPath SaveFile(const QString&, const QString& title, const QVariantMap& options) {
        return ask(QStringLiteral("SaveFile"), title, options);
    }
    QDBusObjectPath OpenFile(const QString&, const QString& title, const QVariantMap& options) {
        return ask(QStringLiteral("OpenFile"), title, options);
    }

private:
    // Records the request and returns its path at once; the answer follows on that path as a
    // `Response` signal. The path has to be the one a client can work out beforehand from its own
    // bus name and token.
    QDBusObjectPath ask(const QString& asked, const QString& shownTitle, const QVariantMap& asks) {
        method = asked;
        title = shownTitle;
        options = asks;
        // A unique bus name such as ":1.42" loses its colon and has its dot replaced, giving
        // "1_42": neither character may stand in an object path. With the token "t1" the path ends
        // in "request/1_42/t1".
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                             QLatin1Char('/') +
                             asks.value(QStringLiteral("handle_token")).toString();
        // The calling context is there only while the slot runs, so the connection is copied for
        // the timer to use later.
        const QDBusConnection bus = connection();
        // The delay lets the method's reply leave before the signal. With `this` as the timer's
        // context, no answer is sent once the portal object is destroyed.
        QTimer::singleShot(50, this, [bus, path, this] {
            QDBusMessage answer = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // The URIs go out whatever the response code is, so a cancelled answer carries them
            // too.
            answer << response << QVariantMap{{QStringLiteral("uris"), uris}};
            QDBusConnection(bus).send(answer);
        });
        return QDBusObjectPath(path);
    }
};

// Both lists grow with every call and are never cleared, so a test compares the whole history, and
// a repeated call would show up as an extra entry.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;
    QStringList folders;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
    void ShowFolders(const QStringList& uris, const QString&) { folders += uris; }
};

class DesktopPortalTest : public QObject {
    Q_OBJECT

    QStringList _opened;

    // The desktop's services as another client of the bus.
    static QDBusConnection desktop() {
        // A named connection is separate from `sessionBus()` and has a unique name of its own. The
        // name stays taken until `disconnectFromBus`, which each test using it calls at its end so
        // that the next one connects afresh.
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             QStringLiteral("desktop"));
    }

    // Returns the first visible file dialog, or null when there is none; a dialog that exists but
    // is hidden does not count.
    static QFileDialog* shownDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

public slots:
    // Stands in for the desktop's opener of file URLs. Qt Test runs private slots as tests, so
    // this one is public; it must still be a slot because it is registered by name.
    void openUrl(const QUrl& url) { _opened << url.toString(); }

private slots:
    void initTestCase() {
        // A skip here skips all the tests of the class.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus of its own: run under dbus-run-session");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void thePortalsDialogIsAskedAndItsAnswerTaken() {
        FakePortal portal;
        QDBusConnection bus = desktop();
        // The object is registered before the service name, so whoever sees the name on the bus
        // already finds the object behind it.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        // Response 0 is the only one that accepts; 1 and 2 must both end in `rejected`.
        const struct {
            const char* what;
            uint response;
            bool accepted;
        } cases[] = {{"chosen", 0, true}, {"cancelled", 1, false}, {"closed", 2, false}};
        for (const auto& c : cases) {
            portal.response = c.response;
            portal.uris = {QStringLiteral("file:///home/ana/Backups/mine.zip")};
            FileChooser chooser;
            chooser.setMode(FileChooser::Mode::SaveFile);
            chooser.setTitle(QStringLiteral("Back up the device"));
            chooser.setAcceptLabel(QStringLiteral("Save"));
            chooser.setNameFilters({QStringLiteral("Zip archives (*.zip)")});
            chooser.setFolder(QUrl::fromLocalFile(QStringLiteral("/home/ana/Documents")));
            chooser.setFileName(QStringLiteral("LANTERNMOTH-media-ana-2026-12-16-1830.zip"));
            QSignalSpy accepted(&chooser, &FileChooser::accepted);
            QSignalSpy rejected(&chooser, &FileChooser::rejected);
            chooser.open();
            QCOMPARE(chooser.shownBy(), QStringLiteral("portal"));
            // Waits until exactly one of the two signals has come, whichever it is; the next check
            // tells which.
            QTRY_VERIFY2(accepted.count() + rejected.count() == 1, c.what);
            QCOMPARE(accepted.count(), c.accepted ? 1 : 0);
            if (c.accepted)
                QCOMPARE(accepted.first().first().value<QList<QUrl>>(),
                         QList<QUrl>{QUrl::fromLocalFile("/home/ana/Backups/mine.zip")});
            QVERIFY2(!shownDialog(), c.what);  // the user answered the portal's dialog
            QVERIFY(!chooser.opened());
        }
        // These fields hold the request of the last case, "closed"; all three cases asked for the
        // same things.
        QCOMPARE(portal.method, QStringLiteral("SaveFile"));
        QCOMPARE(portal.title, QStringLiteral("Back up the device"));
        QCOMPARE(portal.options.value("accept_label").toString(), QStringLiteral("Save"));
        QCOMPARE(portal.options.value("current_name").toString(),
                 QStringLiteral("LANTERNMOTH-media-ana-2026-12-16-1830.zip"));
        // The path has 19 characters, so a length of 20 takes in the NUL. Without the explicit
        // length the array would stop before it and the comparison would fail.
        QCOMPARE(portal.options.value("current_folder").toByteArray(),
                 QByteArray("/home/ana/Documents", 20));  // with its closing NUL

        FileChooser many;
        many.setMode(FileChooser::Mode::OpenFiles);
        portal.response = 0;
        portal.uris = {QStringLiteral("file:///tmp/a.json"), QStringLiteral("file:///tmp/b.json")};
        QSignalSpy taken(&many, &FileChooser::accepted);
        many.open();
        QTRY_COMPARE(taken.count(), 1);
        QCOMPARE(taken.first().first().value<QList<QUrl>>().size(), 2);
        QCOMPARE(portal.method, QStringLiteral("OpenFile"));
        QVERIFY(portal.options.value("multiple").toBool());
        // Gives up the name so that the next test finds no portal on the bus.
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    void withoutAPortalQtsOwnDialogIsShown() {
        FileChooser chooser;
        chooser.setMode(FileChooser::Mode::SaveFile);
        chooser.setTitle(QStringLiteral("Save a copy"));
        chooser.setAcceptLabel(QStringLiteral("Save"));
        QSignalSpy rejected(&chooser, &FileChooser::rejected);
        chooser.open();
        // Waited for, unlike the portal case, where `shownBy()` is checked right after `open()`:
        // the fallback may come only after the portal has been tried.
        QTRY_COMPARE(chooser.shownBy(), QStringLiteral("widgets"));
        QFileDialog* dialog = shownDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save a copy"));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Button texts may carry an "&" that marks the shortcut key, so it is removed before
        // comparing.
        QCOMPARE(buttons->button(QDialogButtonBox::Save)->text().remove('&'),
                 QStringLiteral("Save"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QTRY_COMPARE(rejected.count(), 1);
        QVERIFY(!chooser.opened());
    }

    void openFolderShowsTheFileInTheFileManagerOrElseOpensItsFolder() {
        // One manager serves both halves of the test, so it has to cope with the file manager
        // leaving the bus between two calls.
        FileManager manager;
        {
            FakeFileManager files;
            QDBusConnection bus = desktop();
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &files,
                                       QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
            manager.showFile(QStringLiteral("/home/ana/Documents/mine.zip"));
            QTRY_COMPARE(files.shown, QStringList{"file:///home/ana/Documents/mine.zip"});
            manager.showFolder(QStringLiteral("/media/ana/LANTERNMOTH"));
            QTRY_COMPARE(files.folders, QStringList{"file:///media/ana/LANTERNMOTH"});
            // URIs as the file manager reads them: a blank or a letter beyond ASCII escaped.
            manager.showFolder(QString::fromUtf8("/media/zoë/LANTERN MOTH"));
            // The "ë" is two bytes in UTF-8, C3 AB, hence "%C3%AB"; the blank becomes "%20". The
            // first folder is still listed because the fake keeps every call.
            QTRY_COMPARE(files.folders, (QStringList{"file:///media/ana/LANTERNMOTH",
                                                     "file:///media/zo%C3%AB/LANTERN%20MOTH"}));
            bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
            QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        }
        // While the file manager answered, nothing may have gone to the URL handler as well.
        QVERIFY(_opened.isEmpty());
        manager.showFile(QStringLiteral("/home/ana/Documents/mine.zip"));
        // With no file manager, a file is shown by opening the folder that holds it:
        // ".../Documents/mine.zip" opens ".../Documents".
        QTRY_COMPARE(_opened, QStringList{"file:///home/ana/Documents"});
        // A device's folder itself is opened.
        manager.showFolder(QStringLiteral("/media/ana/LANTERNMOTH"));
        QTRY_COMPARE(_opened,
                     (QStringList{"file:///home/ana/Documents", "file:///media/ana/LANTERNMOTH"}));
        // A path under the home folder is shortened to "~", and one outside it stays as it is. The
        // input is built from `homePath()` so that the check holds for any user.
        QCOMPARE(FileManager::shownPath(QDir::homePath() + "/Documents/x.zip"),
                 QStringLiteral("~/Documents/x.zip"));
        QCOMPARE(FileManager::shownPath(QStringLiteral("/tmp/x.zip")),
                 QStringLiteral("/tmp/x.zip"));
    }
};

QTEST_MAIN(DesktopPortalTest)
#include "test_desktop_portal.moc"
