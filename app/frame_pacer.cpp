#include "frame_pacer.h"

#include <QObject>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <optional>
#include <thread>

namespace lanternmoth {

namespace {

using PacerClock = std::chrono::steady_clock;

// A screen that reports no rate, or an odd one, is taken to show 60 frames a second.
PacerClock::duration frameIntervalOf(const QQuickWindow& window) {
    const QScreen* screen = window.screen();
    double rate = screen != nullptr ? screen->refreshRate() : 0;
    if (!(rate >= 24 && rate <= 360))
        rate = 60;
    return std::chrono::duration_cast<PacerClock::duration>(
        std::chrono::duration<double>(1 / rate));
}

class FramePacer : public QObject {
public:
    explicit FramePacer(QQuickWindow& window)
        : QObject(&window), _interval(frameIntervalOf(window)) {
        // On the thread that draws, right after a frame was handed over.
        connect(
            &window, &QQuickWindow::frameSwapped, this, [this, &window] { waitForScreen(window); },
            Qt::DirectConnection);
    }

private:
    void waitForScreen(const QQuickWindow& window) {
        // Only a render thread of its own waits: the UI thread must never sleep.
        if (QThread::currentThread() == window.thread())
            return;
        PacerClock::time_point now = PacerClock::now();
        if (_lastFrame && now - *_lastFrame < _interval) {
            std::this_thread::sleep_for(_interval - (now - *_lastFrame));
            now = PacerClock::now();
        }
        _lastFrame = now;
    }

    const PacerClock::duration _interval;
    std::optional<PacerClock::time_point> _lastFrame;  // touched on the render thread only
};

}  // namespace

void paceFrames(QQuickWindow& window) {
    new FramePacer(window);
}

}  // namespace lanternmoth
