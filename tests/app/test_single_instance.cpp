// One app at a time: a later start hands over to the running one, which is asked to show
// itself; a socket left behind by a crashed copy is taken over.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <QDir>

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

    // A flood of callers that connect and say nothing holds only a few of the running copy's
    // descriptors, which its device work needs, and a later start still hands over after.
    void aFloodOfSilentCallersHoldsFewDescriptors() {
        const QString path = _folder.filePath("flooded.socket");
        SingleInstance running(path);
        int activations = 0;
        QVERIFY(!running.handOverOrListen([&](const QString&) { ++activations; }));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path - 1);
        const auto openDescriptors = [] {
            return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        };
        const qsizetype before = openDescriptors();
        constexpr int kCallers = 300;
        std::vector<int> callers;
        for (int i = 0; i < kCallers; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            callers.push_back(fd);
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        const qsizetype heldByTheRunningCopy = openDescriptors() - before - kCallers;
        QVERIFY2(heldByTheRunningCopy <= 32, QByteArray::number(heldByTheRunningCopy));
        for (const int fd : callers)
            ::close(fd);
        QTRY_VERIFY(openDescriptors() <= before);  // the running copy saw them go
        SingleInstance later(path);
        QVERIFY(later.handOverOrListen([](const QString&) {}));
        QTRY_COMPARE(activations, 1);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
