#include "single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstring>

namespace lanternmoth {

namespace {

constexpr int kAnswerWithinMs = 1000;
// Longer than a start that holds the lock takes to ask the running copy.
constexpr int kLongestLockWaitMs = 3 * kAnswerWithinMs;
// A request is one short line; a caller that sends more, or nothing for this long, is
// hung up on.
constexpr qsizetype kLongestRequest = 4096;
constexpr int kCallerSilenceMs = 2000;
// A real start is one caller at a time; more waiting at once is a flood, whose descriptors
// would be taken from the device work (the process has a few thousand in all).
constexpr std::size_t kMostWaitingCallers = 16;
// Out of descriptors, the waiting connection stays readable: listening again at once would
// spin the UI thread, so it pauses this long.
constexpr int kPauseWhenOutOfDescriptorsMs = 200;

// The socket's address, or false when the path does not fit one.
bool socketAddressOf(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    return true;
}

// Waits up to `ms` for `events` on `fd`; true when one came.
bool waitFor(int fd, short events, int ms) {
    pollfd watched{fd, events, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Closes the descriptor when it goes out of scope.
struct ClosedAtEnd {
    int fd;
    ~ClosedAtEnd() {
        if (fd >= 0)
            ::close(fd);
    }
};

QString currentActivationToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QString token = qEnvironmentVariable(name);
        if (!token.isEmpty())
            return token;
    }
    return {};
}

}  // namespace

void raiseWindow(QWindow& window, const QString& activationToken) {
    // Wayland lets a window take the focus only with a token from the start that asked;
    // the platform plugin reads it from the environment when activating.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    if (window.windowState() == Qt::WindowMinimized)
        window.setWindowState(Qt::WindowNoState);
    window.show();
    window.raise();
    window.requestActivate();
}

struct SingleInstance::Caller {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QTimer> silence;
};

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), _socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    for (const auto& caller : _callers) {
        caller->readable.reset();
        ::close(caller->fd);
    }
    if (_listening >= 0) {
        _incoming.reset();
        ::close(_listening);
    }
}

QString SingleInstance::defaultSocketPath() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QGuiApplication::platformName();
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return QStringLiteral("%1/lanternmoth-%2-%3.socket")
        .arg(folder, QString::number(::getuid()), display);
}

bool SingleInstance::handOverOrListen(Activate activate) {
    // Two copies started at once must not both decide to run.
    QLockFile lock(_socketPath + QStringLiteral(".lock"));
    // A lock left by a crashed copy is found stale and taken. One that can be neither taken
    // nor removed (another user's file of that name in the shared temporary folder) is
    // waited for a while only: running alone beats never starting.
    lock.tryLock(kLongestLockWaitMs);
    if (askRunningCopy())
        return true;
    _activate = std::move(activate);
    listen();  // if even that fails, this copy simply runs alone
    return false;
}

bool SingleInstance::askRunningCopy() const {
    sockaddr_un address;
    if (!socketAddressOf(_socketPath, address))
        return false;
    const ClosedAtEnd socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0)
        return false;
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Refused or missing: nobody listens. A full backlog makes it wait a little.
        if (errno != EAGAIN && errno != EINPROGRESS)
            return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (!waitFor(socket.fd, POLLOUT, kAnswerWithinMs) ||
            ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    // Without a runtime folder the socket lies in the shared temporary folder, where another
    // user may have taken its name: only a listener of this user is the running copy.
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 ||
        peer.uid != ::getuid())
        return false;
    const QByteArray request = "activate " + currentActivationToken().toUtf8() + "\n";
    qsizetype sent = 0;
    while (sent < request.size()) {
        const ssize_t wrote = ::send(socket.fd, request.constData() + sent,
                                     static_cast<std::size_t>(request.size() - sent), MSG_NOSIGNAL);
        if (wrote > 0)
            sent += wrote;
        else if (wrote < 0 && errno == EINTR)
            continue;
        else if (wrote < 0 && errno == EAGAIN && waitFor(socket.fd, POLLOUT, kAnswerWithinMs))
            continue;
        else
            return false;
    }
    // The running copy hangs up once it has read the request.
    waitFor(socket.fd, POLLIN, kAnswerWithinMs);
    return true;
}

void SingleInstance::listen() {
    sockaddr_un address;
    if (!socketAddressOf(_socketPath, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // Nobody answered on a socket left there: a crashed copy's, taken over under the lock.
    ::unlink(address.sun_path);
    // Only this user may ask; the socket is made so before anyone can connect.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    _listening = fd;
    _incoming = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(_incoming.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptCallers);
}

void SingleInstance::acceptCallers() {
    for (;;) {
        const int fd = ::accept4(_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                _incoming->setEnabled(false);
                QTimer::singleShot(kPauseWhenOutOfDescriptorsMs, this,
                                   [this] { _incoming->setEnabled(true); });
            }
            return;  // none left waiting (or a failure that the next caller retries)
        }
        if (_callers.size() >= kMostWaitingCallers) {
            ::close(fd);  // hung up on at once: the ones already waiting are read first
            continue;
        }
        auto caller = std::make_unique<Caller>();
        caller->fd = fd;
        Caller* raw = caller.get();
        caller->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(caller->readable.get(), &QSocketNotifier::activated, this,
                [this, raw] { readFrom(*raw); });
        caller->silence = std::make_unique<QTimer>();
        caller->silence->setSingleShot(true);
        connect(caller->silence.get(), &QTimer::timeout, this, [this, raw] { hangUp(*raw); });
        caller->silence->start(kCallerSilenceMs);
        _callers.push_back(std::move(caller));
    }
}

void SingleInstance::readFrom(Caller& caller) {
    char buffer[512];
    for (;;) {
        const ssize_t got = ::recv(caller.fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;  // the rest of the line comes later
        if (got <= 0) {
            hangUp(caller);  // gone without a whole line
            return;
        }
        caller.received.append(buffer, got);
        const qsizetype end = caller.received.indexOf('\n');
        if (end < 0 && caller.received.size() <= kLongestRequest)
            continue;
        const QByteArray line = end < 0 ? QByteArray() : caller.received.left(end).trimmed();
        hangUp(caller);  // `caller` is gone from here on
        if (!line.startsWith("activate") || !_activate)
            return;
        _activate(QString::fromUtf8(line.mid(QByteArray("activate").size()).trimmed()));
        return;
    }
}

void SingleInstance::hangUp(Caller& caller) {
    for (auto it = _callers.begin(); it != _callers.end(); ++it) {
        if (it->get() == &caller) {
            // The notifier and the timer may be the senders of the signal being handled:
            // deleted once it has returned.
            caller.readable->setEnabled(false);
            caller.silence->stop();
            caller.readable.release()->deleteLater();
            caller.silence.release()->deleteLater();
            ::close(caller.fd);
            _callers.erase(it);
            return;
        }
    }
}

}  // namespace lanternmoth
