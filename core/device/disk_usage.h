// What the disk usage card shows for a device's used bytes and capacity: how far the
// bar is filled and the texts on and under it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lanternmoth {

struct DiskUsage {
    bool hasCapacity = false;  // a capacity above 0 is known
    double fraction = 0;       // used / capacity, clamped to 0..1; 0 without a capacity
    std::string percentText;   // "50.0%", with a capacity only
    std::string usedText;      // "Used: 972.0 KB"
    std::string freeText;      // "Free: ...", negative when over capacity; with a capacity only
    std::string totalText;     // "Total: 1.9 MB", with a capacity only
};

// An absent used figure counts as 0; an absent capacity, or one of 0 or less, is unknown.
// When the file system says how much it has free, that is the free figure, and used is
// what the file system has taken (capacity minus free), so that the lines add up to the
// total; otherwise free is capacity minus used.
DiskUsage describeDiskUsage(std::optional<std::int64_t> usedBytes,
                            std::optional<std::int64_t> capacityBytes,
                            std::optional<std::int64_t> freeBytes = std::nullopt);

}  // namespace lanternmoth
