#include "summary_walk.h"

#include <exception>

#include "device/device_failure_message.h"
#include "device_work.h"

namespace lanternmoth {

namespace {

// The system's walker, not owned: it lives for the whole run.
std::shared_ptr<const TreeWalker> systemWalker() {
    return std::shared_ptr<const TreeWalker>(&systemTreeWalker(), [](const TreeWalker*) {});
}

std::shared_ptr<const TreeWalker>& currentWalker() {
    static std::shared_ptr<const TreeWalker> walker = systemWalker();
    return walker;
}

}  // namespace

QFuture<SummaryOutcome> gatherSummaryInBackground(const QString& root) {
    const std::string device = root.toStdString();
    return runDeviceWork(device, [walker = currentWalker(), root = device]() -> SummaryOutcome {
        try {
            return {DirectorySummaryValue(gatherDirectorySummary(root, *walker)), false, {}};
        } catch (const std::exception& failure) {
            // Worded here: telling a removed device apart looks at the device.
            return {{}, true, QString::fromStdString(deviceFailureMessage(failure.what(), root))};
        } catch (...) {
            return {{}, true, QStringLiteral("Unknown error while reading the device")};
        }
    });
}

void setSummaryTreeWalker(std::shared_ptr<const TreeWalker> walker) {
    currentWalker() = walker ? std::move(walker) : systemWalker();
}

}  // namespace lanternmoth
