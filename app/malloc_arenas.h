// How many malloc arenas the app's threads share. glibc gives each thread that allocates an
// arena of its own, up to eight per core: with the renderer's threads, the device search
// and the devices' own threads that is dozens of arenas, each keeping its freed memory
// resident. The app's threads allocate little at a time, so two arenas serve them all
// without a queue at the lock.
#pragma once

namespace lanternmoth {

// Call first thing in main(), before any thread starts.
void limitMallocArenas();

// Blocks of 256 KiB and more get pages of their own, returned to the system when freed.
// glibc otherwise raises that bound to the largest block freed so far (up to 32 MiB):
// after one large picture or list was freed, the next ones of a device's look (a list of
// 6,400 scenes is a few MiB) land amid the heap and keep it resident after they are gone,
// 2 to 4 MiB measured with such a device open. Call it beside limitMallocArenas().
void mapLargeBlocksApart();

}  // namespace lanternmoth
