#include "device/disk_usage.h"

#include <algorithm>

#include "util/format_utils.h"

namespace lanternmoth {

DiskUsage describeDiskUsage(std::optional<std::int64_t> usedBytes,
                            std::optional<std::int64_t> capacityBytes,
                            std::optional<std::int64_t> freeBytes) {
    const bool fileSystemKnows = freeBytes && capacityBytes && *capacityBytes > 0;
    // A file system that claims more free than its size, or a used figure below 0, is not
    // worth a negative figure on the card.
    const std::int64_t used = std::max<std::int64_t>(
        fileSystemKnows ? *capacityBytes - *freeBytes : usedBytes.value_or(0), 0);
    DiskUsage usage;
    usage.usedText = "Used: " + FormatUtils::formatBytes(used);
    if (!capacityBytes || *capacityBytes <= 0)
        return usage;

    const std::int64_t capacity = *capacityBytes;
    usage.hasCapacity = true;
    usage.fraction =
        std::clamp(static_cast<double>(used) / static_cast<double>(capacity), 0.0, 1.0);
    usage.percentText = formatOneDecimal(usage.fraction * 100) + "%";
    const std::int64_t free = fileSystemKnows ? *freeBytes : capacity - used;
    usage.freeText = "Free: " + FormatUtils::formatBytes(std::max<std::int64_t>(free, 0));
    usage.totalText = "Total: " + FormatUtils::formatBytes(capacity);
    // Only a folder can hold more than the capacity: a file system's own figures add up.
    usage.overFull = used > capacity;
    if (usage.overFull) {
        usage.overFullText = "This folder holds " + FormatUtils::formatBytes(used - capacity) +
                             " more than the gadget can.";
    }
    return usage;
}

}  // namespace lanternmoth
