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
    std::vector<HeldWork> held;
    QObject anchor;  // receives the window's frame on the UI thread
    QTimer fallback;
};

void openFirstFrameGate();

FirstFrameGate& firstFrameGate() {
    static auto* gate = [] {
        auto* made = new FirstFrameGate;  // outlives every context
        made->fallback.setSingleShot(true);
        QObject::connect(&made->fallback, &QTimer::timeout, &made->anchor, openFirstFrameGate);
        return made;
    }();
    return *gate;
}

void openFirstFrameGate() {
    FirstFrameGate& gate = firstFrameGate();
    if (gate.open)
        return;
    gate.open = true;
    gate.fallback.stop();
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

void awaitFirstFrame(int fallbackMs) {
    FirstFrameGate& gate = firstFrameGate();
    gate.open = false;
    gate.fallback.start(fallbackMs);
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
