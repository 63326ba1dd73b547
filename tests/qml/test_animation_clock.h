// The clock that drives the views' animations (and QML's Timer), put in place by a test
// that wants to know whether anything started it: each start has a window draw frames
// until it stops again, whether what runs is seen or not.
#pragma once

#include <QAnimationDriver>
#include <QBasicTimer>

class TestAnimationClock : public QAnimationDriver {
    Q_OBJECT
    Q_PROPERTY(int starts READ starts)

public:
    int starts() const { return _starts; }
    // From now on this clock drives the animations (once put in place it stays).
    Q_INVOKABLE void takeOver();

protected:
    void start() override;
    void stop() override;
    void timerEvent(QTimerEvent* event) override;

private:
    int _starts = 0;
    bool _installed = false;
    QBasicTimer _ticks;
};
