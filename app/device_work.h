// Where work that reads or writes a device runs: never on the UI thread, and never on Qt's
// global thread pool, which Qt needs for itself (the window icon's conversion waits for a
// thread of it before the first frame). Each device has threads of its own, so a device
// whose file system hangs holds only its own work; the device search and watch have one
// thread of their own. A device's workers give way to the UI thread when they compete for a
// core. The search's thread does not: its first walk starts only once the window has shown
// its first frame (first_frame.h), and from then on the home screen waits for nothing else;
// at a lower priority the walk of a large tree went at the pace of whatever else ran,
// down to a tenth of a core beside a window that keeps redrawing a busy indicator.
#pragma once

#include <QThreadPool>
#include <QtConcurrent>

#include <functional>
#include <string>
#include <utility>

namespace lanternmoth {

// Lowers the calling worker thread's priority (its nice value on Linux); once per thread.
void yieldToTheWindow();

// The threads of one device (by its path), and the search's one thread. They live for the
// whole run and are never waited for: a thread stuck on a hung device must not hold up
// quitting.
QThreadPool& deviceThreads(const std::string& devicePath);
QThreadPool& searchThread();

// Waits until no device work or search is running (tests tidy up with it); false when
// some is still running after `timeoutMs`.
bool waitForDeviceWork(int timeoutMs);

// How long an operation on a device may go unanswered before the user is told that the
// device does not respond.
int deviceAnswerLimitMs();
void setDeviceAnswerLimitMs(int limitMs);  // tests shorten it

// Runs before each piece of work of a device, on its thread: tests make one device's work
// wait here as a hung file system would. Empty in the app.
using DeviceWorkGate = std::function<void(const std::string& devicePath)>;
void setDeviceWorkGate(DeviceWorkGate gate);
void passDeviceWorkGate(const std::string& devicePath);

template <typename F>
auto runDeviceWork(const std::string& devicePath, F work) {
    return QtConcurrent::run(&deviceThreads(devicePath),
                             [devicePath, work = std::move(work)]() mutable {
                                 yieldToTheWindow();
                                 passDeviceWorkGate(devicePath);
                                 return work();
                             });
}

template <typename F>
auto runSearchWork(F work) {
    return QtConcurrent::run(&searchThread(), std::move(work));
}

}  // namespace lanternmoth
