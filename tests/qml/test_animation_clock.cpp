/*
 * Steps the animations from a 16 ms timer of its own and counts each start, so once installed the
 * count tells whether anything set an animation running.
 */
#include "test_animation_clock.h"

#include <QTimerEvent>

void TestAnimationClock::takeOver() {
    if (_installed)
        return;
    install();
    _installed = true;
}

void TestAnimationClock::start() {
    ++_starts;
    _ticks.start(16, Qt::PreciseTimer, this);  // sixty steps a second, as a screen's
    QAnimationDriver::start();
}

void TestAnimationClock::stop() {
    _ticks.stop();
    QAnimationDriver::stop();
}

void TestAnimationClock::timerEvent(QTimerEvent* event) {
    if (event->timerId() == _ticks.timerId())
        advance();
    else
        QAnimationDriver::timerEvent(event);
}
