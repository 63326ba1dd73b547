// What a folder without a kernel watch leaves behind when it is listed, so that the next
// look can tell from one stat whether it must be listed again. Creating, removing or
// renaming an entry in a folder moves the folder's change time; so does anything else that
// touches it, and nobody can set that time back. The stamp also holds the folder's device
// and inode, so another folder that took its place does not pass for it.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace lanternmoth {

using FolderStamp = std::uint64_t;
// Nothing known: the folder is listed at the next look.
inline constexpr FolderStamp kUnknownStamp = 0;

// File systems keep times in steps (the kernel's clock tick; two seconds on FAT), so a
// change made soon after a look may leave the change time as the look saw it. A folder
// whose change time is this recent when it is listed gets no stamp and is listed again.
inline constexpr std::chrono::seconds kStampSettleTime{3};

// The clock file times are taken from (a seam for the tests).
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The stamp of a folder as `info` describes it at `now`; kUnknownStamp while its change time
// is too recent (or ahead of `now`) to tell a later change apart.
FolderStamp folderStamp(const struct stat& info, std::chrono::system_clock::time_point now);

}  // namespace lanternmoth
