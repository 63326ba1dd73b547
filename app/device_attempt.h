// Device work whose failure is a value: a worker answers what it made, or the text of what
// it threw, so that the UI thread can show either without exceptions crossing threads.
#pragma once

#include <QFuture>
#include <QString>

#include <optional>
#include <string>

#include "device/device_failure_message.h"
#include "device_work.h"

namespace lanternmoth {

// "The device is not responding.", for a place where an answer did not come in time.
inline QString deviceNotRespondingText() {
    return QString::fromUtf8(kDeviceNotResponding.data(), kDeviceNotResponding.size());
}

template <typename T>
struct Attempt {
    std::optional<T> value;
    QString failure;
};

// Runs on the threads of the device at `devicePath`.
template <typename F>
auto attemptOnDevice(const std::string& devicePath, F work) -> QFuture<Attempt<decltype(work())>> {
    using T = decltype(work());
    return runDeviceWork(devicePath, [work = std::move(work)]() -> Attempt<T> {
        try {
            return {work(), {}};
        } catch (const std::exception& e) {
            return {std::nullopt, QString::fromUtf8(e.what())};
        } catch (...) {
            return {std::nullopt, QStringLiteral("Unknown error")};
        }
    });
}

}  // namespace lanternmoth
