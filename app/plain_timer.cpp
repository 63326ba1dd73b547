/*
 * Drives a QTimer from the state the view asks for: setRunning() only records it until
 * componentComplete(), and from then on follow() starts or stops the timer to match.
 */
#include "plain_timer.h"

namespace lanternmoth {

PlainTimer::PlainTimer(QObject* parent) : QObject(parent) {
    _timer.setInterval(1000);  // QML's Timer's
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &PlainTimer::onTimeout);
}

void PlainTimer::setInterval(int interval) {
    if (interval == _timer.interval())
        return;
    _timer.setInterval(interval);
    emit intervalChanged();
    if (_timer.isActive())
        _timer.start();  // the new interval counts from now, as QML's Timer's does
}

void PlainTimer::setRepeat(bool repeat) {
    if (repeat == this->repeat())
        return;
    _timer.setSingleShot(!repeat);
    emit repeatChanged();
}

void PlainTimer::setRunning(bool running) {
    if (running == _running)
        return;
    _running = running;
    follow();
    emit runningChanged();
}

void PlainTimer::componentComplete() {
    _complete = true;
    follow();
}

void PlainTimer::follow() {
    if (!_complete)
        return;
    if (_running)
        _timer.start();
    else
        _timer.stop();
}

void PlainTimer::onTimeout() {
    if (!repeat()) {
        // Cleared before triggered() is emitted, so that a handler that sets running to true makes
        // a real change and starts the timer again; setRunning() returns early on an equal value.
        _running = false;
        emit runningChanged();
    }
    emit triggered();
}

}  // namespace lanternmoth
