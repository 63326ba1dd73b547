// One app at a time: a later start hands over to the running one, which is asked to show
// itself; a socket left behind by a crashed copy is taken over.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QTemporaryDir>
#include <QtTest>

#include "single_instance.h"

using namespace lanternmoth;

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir _folder;

private slots:
    void aLaterStartHandsOverWithItsActivationToken() {
        const QString path = _folder.filePath("running.socket");
        SingleInstance running(path);
        QStringList activations;
        QVERIFY(!running.handOverOrListen([&](const QString& token) { activations << token; }));

        qputenv("XDG_ACTIVATION_TOKEN", "token-42");
        SingleInstance later(path);
        QVERIFY(later.handOverOrListen([](const QString&) { QFAIL("a second copy runs"); }));
        qunsetenv("XDG_ACTIVATION_TOKEN");
        QTRY_COMPARE(activations, QStringList{"token-42"});
    }

    void aSocketLeftByACrashIsTakenOver() {
        const QString path = _folder.filePath("crashed.socket");
        // Bound once and never listened on, as a copy killed mid-run leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(path));

        SingleInstance restarted(path);
        int activations = 0;
        QVERIFY(!restarted.handOverOrListen([&](const QString&) { ++activations; }));
        SingleInstance later(path);
        QVERIFY(later.handOverOrListen([](const QString&) {}));
        QTRY_COMPARE(activations, 1);
    }

    // Anything but one short line of request is hung up on without an activation, and the
    // running copy still answers the next start.
    void aCallerThatSendsNoRequestIsHungUpOn() {
        const QString path = _folder.filePath("noisy.socket");
        SingleInstance running(path);
        QStringList activations;
        QVERIFY(!running.handOverOrListen([&](const QString& token) { activations << token; }));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path - 1);
        const struct {
            const char* what;
            QByteArray sent;
        } cases[] = {
            {"too long", QByteArray(10000, 'x')}, {"another word", "show me\n"}, {"silent", ""}};
        for (const auto& c : cases) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            if (!c.sent.isEmpty())
                QCOMPARE(::send(fd, c.sent.constData(), c.sent.size(), MSG_NOSIGNAL),
                         c.sent.size());
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            char byte;
            QTRY_VERIFY2_WITH_TIMEOUT(::recv(fd, &byte, 1, 0) == 0, c.what, 5000);
            ::close(fd);
        }
        QVERIFY(activations.isEmpty());
        SingleInstance later(path);
        QVERIFY(later.handOverOrListen([](const QString&) {}));
        QTRY_COMPARE(activations, QStringList{""});
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
