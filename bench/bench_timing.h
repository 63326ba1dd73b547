// Timing helpers shared by the benchmarks.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace lanternmoth::bench {

// The median wall time of `runs` calls of `run`, in milliseconds.
template <typename F>
double medianMs(int runs, F&& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// CPU time (user + system) of this process and of its waited-for children, in ms.
inline double cpuMsSoFar() {
    timespec self{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &self);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return self.tv_sec * 1000.0 + self.tv_nsec / 1e6 + ms(children.ru_utime) +
           ms(children.ru_stime);
}

struct Cost {
    double wallMs;  // median
    double cpuMs;   // median; on a machine shared with others, the steadier figure
};

// The median wall and CPU times of `runs` calls of `run`.
template <typename F>
Cost medianCost(int runs, F&& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < runs; ++i) {
        const double cpuStart = cpuMsSoFar();
        const auto start = Clock::now();
        run();
        walls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpus.push_back(cpuMsSoFar() - cpuStart);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

}  // namespace lanternmoth::bench
