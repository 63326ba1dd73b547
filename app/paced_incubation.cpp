/*
 * Runs a zero-interval timer while objects wait to be incubated and gives QML one 4 ms slice of
 * building per tick.
 */
#include "paced_incubation.h"

#include <QTimerEvent>

namespace lanternmoth {

namespace {

constexpr int kSliceMs = 4;

}  // namespace

void PacedIncubationController::incubatingObjectCountChanged(int count) {
    if (count > 0 && !_timer.isActive())
        _timer.start(0, this);  // as soon as the pending events are handled
    else if (count == 0)
        _timer.stop();
}

void PacedIncubationController::timerEvent(QTimerEvent* event) {
    // Timers other than the incubation timer go to QObject's own handler.
    if (event->timerId() != _timer.timerId())
        return QObject::timerEvent(event);
    incubateFor(kSliceMs);
    if (incubatingObjectCount() == 0)
        _timer.stop();
}

}  // namespace lanternmoth
