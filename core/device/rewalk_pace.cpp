#include "device/rewalk_pace.h"

#include <time.h>

#include <algorithm>

namespace lanternmoth {

void RewalkPace::walked(Clock::time_point now, std::chrono::nanoseconds cpu) {
    _lastWalk = now;
    const auto paced = std::chrono::duration_cast<Clock::duration>(cpu / _share);
    _period = std::max(_shortest, paced);
}

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace lanternmoth
