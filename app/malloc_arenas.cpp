#include "malloc_arenas.h"

#include <malloc.h>

#include <cstdlib>

namespace lanternmoth {

namespace {
constexpr int kMallocArenas = 2;
}  // namespace

void limitMallocArenas() {
    // Whoever sets MALLOC_ARENA_MAX (or glibc's tunables) for the process is obeyed.
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr || std::getenv("GLIBC_TUNABLES") != nullptr)
        return;
    ::mallopt(M_ARENA_MAX, kMallocArenas);
}

}  // namespace lanternmoth
