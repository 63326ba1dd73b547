/*
 * Blocks device work in a gate callback, on a condition variable, until the held flag is cleared.
 */
#include "test_device_work.h"

#include "device_work.h"

TestDeviceWork::TestDeviceWork() {
    lanternmoth::setDeviceWorkGate([this](const std::string&) {
        std::unique_lock lock(_mutex);
        _released.wait(lock, [this] { return !_held; });
    });
}

TestDeviceWork::~TestDeviceWork() {
    // Work blocked in the gate must be let go before the wait; the gate captures this, so it is
    // removed before the members go.
    setHeld(false);
    lanternmoth::waitForDeviceWork(30000);
    lanternmoth::setDeviceWorkGate(nullptr);
}

bool TestDeviceWork::held() const {
    std::lock_guard lock(_mutex);
    return _held;
}

void TestDeviceWork::setHeld(bool held) {
    {
        std::lock_guard lock(_mutex);
        _held = held;
    }
    _released.notify_all();
}
