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
    std::string freeText;      // "Free: ...", never below 0; with a capacity only
    std::string totalText;     // "Total: 1.9 MB", with a capacity only
    // A folder standing in for the device holds more than the gadget's capacity: the bar
    // is full, free is 0 and overFullText says so in words.
    bool overFull = false;
    std::string overFullText;  // "This folder holds 1.0 MB more than the gadget can."
};

// An absent used figure counts as 0; an absent capacity, or one of 0 or less, is unknown.
// When the file system says how much it has free, that is the free figure, and used is
// what the file system has taken (capacity minus free), so that the lines add up to the
// total; otherwise free is capacity minus used. No figure is ever shown below 0.
DiskUsage describeDiskUsage(std::optional<std::int64_t> usedBytes,
                            std::optional<std::int64_t> capacityBytes,
                            std::optional<std::int64_t> freeBytes = std::nullopt);

}  // namespace lanternmoth
