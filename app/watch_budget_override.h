// LANTERNMOTH_WATCH_BUDGET=N caps the kernel watches the device watcher may take, so that
// the benchmarks and tests can run the real app as if the user's watch quota ran short.
// Not a setting for users: without it the app takes what the system allows.
#pragma once

namespace lanternmoth {

void applyWatchBudgetOverride();

}  // namespace lanternmoth
