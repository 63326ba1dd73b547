/*
 * Catches what a search throws inside the task itself, so that its future finishes with a plain
 * value, and turns found paths into device records.
 */
#include "search_outcome.h"

#include <exception>

#include "device_work.h"

namespace lanternmoth {

QList<DeviceInfo> devicesFromPaths(const std::vector<std::string>& paths) {
    QList<DeviceInfo> records;
    for (const std::string& path : paths)
        records.append(DeviceInfo::fromPath(path));
    return records;
}

QFuture<SearchOutcome> runSearchInBackground(std::function<std::vector<std::string>()> search) {
    return runSearchWork([search = std::move(search)]() -> SearchOutcome {
        try {
            return {search(), {}};
        } catch (const std::exception& failure) {
            // A failure comes back with an empty path list beside its text.
            return {{}, QString::fromStdString(failure.what())};
        } catch (...) {
            // Covers thrown values that are not std::exception and so have no what().
            return {{}, QStringLiteral("Unknown error while searching for devices")};
        }
    });
}

}  // namespace lanternmoth
