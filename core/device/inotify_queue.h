// Reading what an inotify descriptor has queued, without waiting: shared by the device
// search's folder watches and an open device's change watch.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace lanternmoth {

// Calls `take(const inotify_event&)` for every event queued on the non-blocking `fd`, in
// order, until the queue is empty.
template <typename Take>
void takeQueuedInotifyEvents(int fd, Take&& take) {
    alignas(inotify_event) char buffer[64 * 1024];  // a search's many watches fill it fast
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            take(*event);
        }
    }
}

}  // namespace lanternmoth
