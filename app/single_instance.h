// One copy of the app at a time for each user and display: a later start hands over to
// the running copy, which raises and focuses its window, and quits. The running copy
// listens on a local socket named after the user and the display; a socket left behind
// by a copy that crashed answers no one and is taken over. A plain Unix socket with Qt's
// socket notifiers: the network library's local sockets would add their code to every
// start for one line read at most once a start.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QWindow;

namespace lanternmoth {

// Brings the running copy's window to the front with the focus, as far as the window system
// lets it (on Wayland only with a valid activation token).
void raiseWindow(QWindow& window, const QString& activationToken);

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `activationToken` is what a later start passes on for the window system to let the
    // running copy take the focus (Wayland's XDG_ACTIVATION_TOKEN, X11's DESKTOP_STARTUP_ID).
    using Activate = std::function<void(const QString& activationToken)>;

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a running copy answered and was asked to show itself: this one should quit.
    // Otherwise this copy now listens and calls `activate` for each later start.
    bool handOverOrListen(Activate activate);

    // In the user's runtime folder (private to the user), for the current display.
    static QString defaultSocketPath();

private:
    struct Caller;

    bool askRunningCopy() const;
    void listen();
    void acceptCallers();
    void readFrom(Caller& caller);
    void hangUp(Caller& caller);

    QString _socketPath;
    int _listening = -1;
    std::unique_ptr<QSocketNotifier> _incoming;
    std::vector<std::unique_ptr<Caller>> _callers;
    Activate _activate;
};

}  // namespace lanternmoth
