/*
 * Hands out thread pools, one for each device path and one for searches, from a single registry
 * guarded by a mutex. Pools are made on first request and stay registered, so a reference remains
 * valid after the lock is released. The answer limit is kept apart in an atomic and needs no lock.
 */
#include "device_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace lanternmoth {

namespace {

// Two per device: the scene order and the scenes folder load side by side.
constexpr int kThreadsPerDevice = 2;
constexpr int kDefaultAnswerLimitMs = 10000;

struct Pools {
    QMutex mutex;
    std::map<std::string, QThreadPool*> devices;
    QThreadPool* search = nullptr;
    DeviceWorkGate gate;
};

// Never destroyed: destroying a pool waits for its threads, and one may be stuck on a
// device that does not answer.
Pools& pools() {
    static Pools* all = new Pools;
    return *all;
}

QThreadPool* newPool(int threads) {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(threads);
    return pool;
}

std::atomic<int>& answerLimit() {
    static std::atomic<int> limit{kDefaultAnswerLimitMs};
    return limit;
}

}  // namespace

void yieldToTheWindow() {
    // A thread_local initializer runs once on each thread that gets here. On Linux, PRIO_PROCESS
    // with a thread id changes that thread alone, so the UI thread keeps its priority.
    thread_local const bool lowered = [] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5);
        return true;
    }();
    (void)lowered;
}

QThreadPool& deviceThreads(const std::string& devicePath) {
    Pools& all = pools();
    QMutexLocker lock(&all.mutex);
    // A new path gets a null entry, and the reference lets the new pool be stored in it.
    QThreadPool*& pool = all.devices[devicePath];
    if (pool == nullptr)
        pool = newPool(kThreadsPerDevice);
    return *pool;
}

QThreadPool& searchThread() {
    Pools& all = pools();
    QMutexLocker lock(&all.mutex);
    if (all.search == nullptr) {
        all.search = newPool(1);
        all.search->setExpiryTimeout(-1);  // polled every 2 seconds: kept, not restarted
    }
    return *all.search;
}

bool waitForDeviceWork(int timeoutMs) {
    // The pools are listed under the lock but waited for without it, because running work takes
    // the same mutex in passDeviceWorkGate().
    std::vector<QThreadPool*> every;
    {
        Pools& all = pools();
        QMutexLocker lock(&all.mutex);
        for (const auto& [path, pool] : all.devices)
            every.push_back(pool);
        if (all.search)
            every.push_back(all.search);
    }
    // One deadline covers all pools: of 1000 ms, if the first takes 700, the next gets at most
    // 300.
    const QDeadlineTimer deadline(timeoutMs);
    for (QThreadPool* pool : every) {
        if (!pool->waitForDone(static_cast<int>(std::max<qint64>(0, deadline.remainingTime()))))
            return false;
    }
    return true;
}

int deviceAnswerLimitMs() {
    return answerLimit().load();
}

void setDeviceAnswerLimitMs(int limitMs) {
    // Zero or a negative limit restores the default.
    answerLimit() = limitMs > 0 ? limitMs : kDefaultAnswerLimitMs;
}

void setDeviceWorkGate(DeviceWorkGate gate) {
    Pools& all = pools();
    QMutexLocker lock(&all.mutex);
    all.gate = std::move(gate);
}

void passDeviceWorkGate(const std::string& devicePath) {
    DeviceWorkGate gate;
    {
        // The gate is copied so that one that blocks does not hold the mutex, which
        // deviceThreads() needs for every other device.
        Pools& all = pools();
        QMutexLocker lock(&all.mutex);
        gate = all.gate;
    }
    if (gate)
        gate(devicePath);
}

}  // namespace lanternmoth
