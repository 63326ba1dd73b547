#include "single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QWindow>

namespace lanternmoth {

namespace {

constexpr int kAnswerWithinMs = 1000;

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

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), _socketPath(std::move(socketPath)) {
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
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
    lock.lock();  // a lock left by a crashed copy is found stale and taken
    if (askRunningCopy())
        return true;
    QLocalServer::removeServer(_socketPath);  // nobody answered: left by a crash
    _activate = std::move(activate);
    _server.listen(_socketPath);  // if even that fails, this copy simply runs alone
    return false;
}

bool SingleInstance::askRunningCopy() const {
    QLocalSocket socket;
    socket.connectToServer(_socketPath);
    if (!socket.waitForConnected(kAnswerWithinMs))
        return false;
    socket.write("activate " + currentActivationToken().toUtf8() + "\n");
    if (!socket.waitForBytesWritten(kAnswerWithinMs))
        return false;
    // The running copy closes the connection once it has read the request.
    socket.waitForDisconnected(kAnswerWithinMs);
    return true;
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = _server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine().trimmed();
            socket->disconnectFromServer();
            if (!line.startsWith("activate") || !_activate)
                return;
            _activate(QString::fromUtf8(line.mid(QByteArray("activate").size()).trimmed()));
        });
    }
}

}  // namespace lanternmoth
