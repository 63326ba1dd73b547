// One app at a time: a later start hands over to the running one, which is asked to show
// itself; a socket left behind by a crashed copy is taken over.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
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

    // Without a runtime folder the socket lies in the shared temporary folder, where another
    // user can listen on its name first: that user's listener is not this user's running
    // copy, so this start runs instead of quitting.
    void aListenerOfAnotherUserIsNotTheRunningCopy() {
        if (::getuid() != 0)
            QSKIP("needs root to listen as another user");
        QTemporaryDir shared;
        QVERIFY(::chmod(shared.path().toUtf8().constData(), 01777) == 0);
        const QString path = shared.filePath("taken.socket");
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t other = ::fork();
        if (other == 0) {
            // Only system calls from here: the child of a threaded process.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path - 1);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::chmod(address.sun_path, 0777) != 0 || ::listen(fd, 8) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            for (;;)
                ::close(::accept(fd, nullptr, nullptr));  // hangs up as a running copy would
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);

        SingleInstance starting(path);
        const bool handedOver = starting.handOverOrListen([](const QString&) {});
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
        QVERIFY(!handedOver);
    }

    // A lock that cannot be taken nor removed (another user's file in the shared temporary
    // folder, here a folder in its place) delays the start a little, never forever.
    void aLockThatCannotBeTakenDoesNotHoldTheStart() {
        const QString path = _folder.filePath("locked.socket");
        QVERIFY(QDir().mkdir(path + ".lock"));
        auto started = std::make_shared<std::atomic<bool>>(false);
        // On a thread of its own, so that a start that never ends fails here instead of
        // hanging the test.
        QThread* starter = QThread::create([path, started] {
            SingleInstance starting(path);
            starting.handOverOrListen([](const QString&) {});
            *started = true;
        });
        connect(starter, &QThread::finished, starter, &QObject::deleteLater);
        starter->start();
        QTRY_VERIFY_WITH_TIMEOUT(started->load(), 15000);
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
