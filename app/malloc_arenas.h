// How many malloc arenas the app's threads share. glibc gives each thread that allocates an
// arena of its own, up to eight per core: with the renderer's threads, the device search
// and the devices' own threads that is dozens of arenas, each keeping its freed memory
// resident. The app's threads allocate little at a time, so two arenas serve them all
// without a queue at the lock.
#pragma once

namespace lanternmoth {

// Call first thing in main(), before any thread starts.
void limitMallocArenas();

}  // namespace lanternmoth
