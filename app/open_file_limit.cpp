/*
 * Lifts the process's soft limit on open descriptors, never lowering it.
 */
#include "open_file_limit.h"

#include <sys/resource.h>

#include <algorithm>

namespace lanternmoth {

namespace {
constexpr rlim_t kOpenFilesWanted = 4096;
}  // namespace

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kOpenFilesWanted)
        return;
    // A hard limit of 2,048 gives 2,048; an unlimited one, 4,096.
    limit.rlim_cur = std::min(limit.rlim_max, kOpenFilesWanted);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace lanternmoth
