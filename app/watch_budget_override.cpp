/*
 * Hands the device manager a watch budget taken from the environment.
 */
#include "watch_budget_override.h"

#include <QtGlobal>

#include <algorithm>

#include "device_manager.h"

namespace lanternmoth {

void applyWatchBudgetOverride() {
    bool isNumber = false;
    const qlonglong budget = qEnvironmentVariable("LANTERNMOTH_WATCH_BUDGET").toLongLong(&isNumber);
    // Unset, malformed, zero or negative values leave the manager untouched.
    if (!isNumber || budget <= 0)
        return;
    WatchedSearchOptions options;
    // The variable can lower the default budget, never raise it.
    options.watchBudget = std::min(options.watchBudget, static_cast<std::size_t>(budget));
    DeviceManager::instance().setSources(DriveSearchSources::system(), options);
}

}  // namespace lanternmoth
