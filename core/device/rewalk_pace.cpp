/*
 * Converts between time passed and processor time, using one fixed share in both directions.
 */
#include "device/rewalk_pace.h"

#include <time.h>

#include <algorithm>

namespace lanternmoth {

void RewalkPace::tick(Clock::time_point now) {
    if (_lastTick && now > *_lastTick) {
        // At a share of 0.008, two seconds earn 16 ms; a debt from an overrun is paid off first.
        const auto earned =
            std::chrono::duration_cast<std::chrono::nanoseconds>((now - *_lastTick) * _share);
        _credit = std::min(_mostCredit, _credit + earned);
    }
    _lastTick = now;
}

void RewalkPace::passEnded(std::chrono::nanoseconds cpu) {
    // At 0.008, a pass of 40 ms gives 5 s.
    const auto paced = std::chrono::duration_cast<Clock::duration>(cpu / _share);
    _period = std::max(_shortest, paced);
}

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace lanternmoth
