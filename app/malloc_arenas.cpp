#include "malloc_arenas.h"

#include <malloc.h>

#include <cstdlib>

namespace lanternmoth {

namespace {
constexpr int kMallocArenas = 2;
// Above the largest blocks that come and go many times a second (a compressor's buffers are
// 64 KiB), so that those stay cheap.
constexpr int kOwnPagesFromBytes = 256 * 1024;

// Whoever tunes glibc's malloc for the process through its tunables is obeyed.
bool tunedFromOutside() {
    return std::getenv("GLIBC_TUNABLES") != nullptr;
}
}  // namespace

void limitMallocArenas() {
    // Whoever sets MALLOC_ARENA_MAX (or glibc's tunables) for the process is obeyed.
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr || tunedFromOutside())
        return;
    ::mallopt(M_ARENA_MAX, kMallocArenas);
}

void mapLargeBlocksApart() {
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") != nullptr || tunedFromOutside())
        return;
    ::mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes);
}

}  // namespace lanternmoth
