// When to list the folders that have no watch again: often enough that their changes are
// seen, seldom enough that doing so takes at most a small share of one core. The period
// follows the cost the last listing measured, and is never shorter than the poll.
#pragma once

#include <chrono>
#include <optional>

namespace lanternmoth {

class RewalkPace {
public:
    using Clock = std::chrono::steady_clock;

    RewalkPace(double shareOfACore, Clock::duration shortestPeriod)
        : _share(shareOfACore), _shortest(shortestPeriod), _period(shortestPeriod) {}

    bool hasWalked() const { return _lastWalk.has_value(); }
    bool isDue(Clock::time_point now) const { return !_lastWalk || now - *_lastWalk >= _period; }
    // A walk that took `cpu` of processor time ended at `now`.
    void walked(Clock::time_point now, std::chrono::nanoseconds cpu);
    // How long after one walk the next is due.
    Clock::duration period() const { return _period; }

private:
    double _share;
    Clock::duration _shortest;
    Clock::duration _period;
    std::optional<Clock::time_point> _lastWalk;
};

// The processor time the calling thread has used so far.
std::chrono::nanoseconds threadCpuTime();

}  // namespace lanternmoth
