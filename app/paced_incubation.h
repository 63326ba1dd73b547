// Builds the objects the views create asynchronously (the editor's lists) in short
// slices whenever the event loop is free, so that building a long list never holds the
// window for more than a few milliseconds at a time. A window's own controller gives
// each step two thirds of a frame, which, with the frame drawn after it, stalls the
// window past a frame.
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QQmlIncubationController>

namespace lanternmoth {

class PacedIncubationController : public QObject, public QQmlIncubationController {
public:
    using QObject::QObject;

protected:
    void incubatingObjectCountChanged(int count) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer _timer;
};

}  // namespace lanternmoth
