// A timer for the views that runs on the event loop's clock: what QML's Timer does
// (interval, repeat, running, triggered), without its window frames. QML's Timer runs on
// the animation clock, and whenever one stops (a delay that runs out or is called off, an
// indicator's steps that end) that clock is started again for a moment and the window
// draws a frame with nothing new in it.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>

namespace lanternmoth {

class PlainTimer : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)
    // Set by the view; false again once a timer that does not repeat has triggered.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    explicit PlainTimer(QObject* parent = nullptr);

    int interval() const { return _timer.interval(); }
    void setInterval(int interval);
    bool repeat() const { return !_timer.isSingleShot(); }
    void setRepeat(bool repeat);
    bool running() const { return _running; }
    void setRunning(bool running);

    void classBegin() override {}
    // Like QML's Timer, it starts only once all its properties are set.
    void componentComplete() override;

signals:
    void intervalChanged();
    void repeatChanged();
    void runningChanged();
    void triggered();

private:
    void onTimeout();
    void follow();

    QTimer _timer;
    bool _running = false;
    bool _complete = false;
};

}  // namespace lanternmoth
