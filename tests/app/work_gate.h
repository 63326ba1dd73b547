// Holds pieces of device work on the device's thread until released, as a slow or hung
// file system would.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "device_work.h"

namespace lanternmoth::testing {

class WorkGate {
public:
    WorkGate() {
        setDeviceWorkGate([this](const std::string&) {
            std::unique_lock lock(_mutex);
            if (_toSkip > 0) {
                --_toSkip;
                return;
            }
            if (_toHold == 0 && !_holdAll)
                return;
            if (_toHold > 0)
                --_toHold;
            ++_held;
            _released.wait(lock, [&] { return _open; });
        });
    }
    ~WorkGate() {
        release();
        waitForDeviceWork(30000);
        setDeviceWorkGate(nullptr);
    }
    // After `skip` more pieces of work have run, the next `count` wait; later ones run.
    void holdNext(int count = 1, int skip = 0) {
        std::lock_guard lock(_mutex);
        _toSkip = skip;
        _toHold = count;
        _open = false;
    }
    void holdAll() {
        std::lock_guard lock(_mutex);
        _holdAll = true;
        _open = false;
    }
    int held() {
        std::lock_guard lock(_mutex);
        return _held;
    }
    void release() {
        {
            std::lock_guard lock(_mutex);
            _open = true;
            _holdAll = false;
            _toHold = 0;
        }
        _released.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _released;
    int _toSkip = 0;
    int _toHold = 0;
    bool _holdAll = false;
    bool _open = true;
    int _held = 0;
};

}  // namespace lanternmoth::testing
