#include "device/folder_stamp.h"

namespace lanternmoth {

namespace {

// splitmix64's finaliser: every input bit moves about half of the output bits.
std::uint64_t mixStampBits(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

}  // namespace

FolderStamp folderStamp(const struct stat& info, std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto changed = system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(info.st_ctim.tv_sec) + nanoseconds(info.st_ctim.tv_nsec)));
    if (changed + kStampSettleTime > now)
        return kUnknownStamp;
    // The modification time too: on some file systems (FAT) the change time only follows it.
    std::uint64_t stamp = 0;
    for (const std::uint64_t part :
         {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_ctim.tv_sec),
          static_cast<std::uint64_t>(info.st_ctim.tv_nsec),
          static_cast<std::uint64_t>(info.st_mtim.tv_sec),
          static_cast<std::uint64_t>(info.st_mtim.tv_nsec)})
        stamp = mixStampBits(stamp ^ part);
    return stamp == kUnknownStamp ? 1 : stamp;
}

}  // namespace lanternmoth
