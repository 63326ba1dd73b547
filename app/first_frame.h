// The window comes first: work that the first picture does not need (the window icon, the
// device search, compiling the device screen's views) waits until the app's window has
// drawn its first frame, so that it does not compete with the window for the two things a
// start is short of, the cores and the UI thread. Where no window is awaited (the tests,
// the benchmarks), such work runs at once.
#pragma once

#include <QObject>

#include <functional>

class QQuickWindow;

namespace lanternmoth {

// Runs `work` on the UI thread once the awaited window has shown its first frame; at once
// when no window is awaited or it has already shown one. Dropped when `context` is
// destroyed first.
void afterFirstFrame(QObject* context, std::function<void()> work);

// A window that is never drawn (started minimised, a display that never exposes it) must
// not keep the device list empty: the held work runs after this long in any case.
inline constexpr int kFirstFrameFallbackMs = 2000;

// From now on, afterFirstFrame() holds its work until the first frame of the window given
// to firstFrameOf() (or until `fallbackMs` have passed)...
void awaitFirstFrame(int fallbackMs = kFirstFrameFallbackMs);
// ...which is the app's window. Its frames are drawn on the render thread; the work runs on
// the UI thread after it.
void firstFrameOf(QQuickWindow& window);

}  // namespace lanternmoth
