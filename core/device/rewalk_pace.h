// How much listing of the folders that have no watch a search may do: it earns processor
// time at a small share of the time that passes (under 1 % of a core) and spends it in slices at
// each poll, so that no poll is held up for long (a new mount still shows at once) and the
// listing's share of a core stays within that share. A whole pass over the unwatched folders
// therefore takes its processor time divided by the share: that is how long a change there
// may stay unseen, never less than the poll period.
#pragma once

#include <chrono>
#include <optional>

namespace lanternmoth {

class RewalkPace {
public:
    using Clock = std::chrono::steady_clock;

    RewalkPace(double shareOfACore, Clock::duration shortestPeriod,
               std::chrono::nanoseconds mostCredit)
        : _share(shareOfACore),
          _shortest(shortestPeriod),
          _mostCredit(mostCredit),
          _period(shortestPeriod) {}

    // Time passed since the last call (nothing is earned on the first).
    void tick(Clock::time_point now);
    std::chrono::nanoseconds credit() const { return _credit; }
    void spent(std::chrono::nanoseconds cpu) { _credit -= cpu; }
    // A whole pass over the unwatched folders took this much processor time.
    void passEnded(std::chrono::nanoseconds cpu);
    // How long a whole pass takes at the share: the bound for a change in an unwatched
    // folder to be seen (beside one poll).
    Clock::duration period() const { return _period; }

private:
    double _share;
    Clock::duration _shortest;
    std::chrono::nanoseconds _mostCredit;
    Clock::duration _period;
    std::chrono::nanoseconds _credit{0};
    std::optional<Clock::time_point> _lastTick;
};

// The processor time the calling thread has used so far.
std::chrono::nanoseconds threadCpuTime();

}  // namespace lanternmoth
