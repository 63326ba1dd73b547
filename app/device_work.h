// Work that reads or writes a device runs on the worker pool, never on the UI thread, and
// gives way to the UI thread when they compete for a core, so that a long scan or walk
// never makes the window stutter.
#pragma once

#include <QtConcurrent>

#include <utility>

namespace lanternmoth {

// Lowers the calling worker thread's priority (its nice value on Linux); once per thread.
void yieldToTheWindow();

template <typename F>
auto runDeviceWork(F work) {
    return QtConcurrent::run([work = std::move(work)]() mutable {
        yieldToTheWindow();
        return work();
    });
}

}  // namespace lanternmoth
