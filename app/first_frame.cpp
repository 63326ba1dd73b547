#include "first_frame.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <utility>
#include <vector>

namespace lanternmoth {

namespace {

struct HeldWork {
    QPointer<QObject> context;
    std::function<void()> work;
};

// The UI thread's view of the start: open unless a window is awaited.
struct FirstFrameGate {
    bool open = true;
    bool awaited = false;
    std::vector<HeldWork> held;
    QObject anchor;  // receives the window's frame and the fallback on the UI thread
};

FirstFrameGate& firstFrameGate() {
    static auto* gate = new FirstFrameGate;  // outlives every context
    return *gate;
}

void openFirstFrameGate() {
    FirstFrameGate& gate = firstFrameGate();
    if (gate.open)
        return;
    gate.open = true;
    for (HeldWork& held : std::exchange(gate.held, {})) {
        if (held.context)
            held.work();
    }
}

}  // namespace

void afterFirstFrame(QObject* context, std::function<void()> work) {
    FirstFrameGate& gate = firstFrameGate();
    if (gate.open)
        work();
    else
        gate.held.push_back({context, std::move(work)});
}

void awaitFirstFrame() {
    FirstFrameGate& gate = firstFrameGate();
    if (gate.awaited)
        return;
    gate.awaited = true;
    gate.open = false;
    QTimer::singleShot(kFirstFrameFallbackMs, &gate.anchor, openFirstFrameGate);
}

void firstFrameOf(QQuickWindow& window) {
    // Emitted on the render thread: queued to the UI thread, and the held work one turn of
    // the event loop later, after whatever else the frame's signal reached there.
    QObject* anchor = &firstFrameGate().anchor;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, anchor,
        [anchor] { QTimer::singleShot(0, anchor, openFirstFrameGate); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace lanternmoth
