/*
 * Turns byte counts into the card's texts and bar fraction. It first settles which source the used
 * figure comes from, then derives everything else from that one number, so bar and texts agree.
 */
#include "device/disk_usage.h"

#include <algorithm>

#include "util/format_utils.h"

namespace lanternmoth {

DiskUsage describeDiskUsage(std::optional<std::int64_t> usedBytes,
                            std::optional<std::int64_t> capacityBytes,
                            std::optional<std::int64_t> freeBytes) {
    // With capacity 1000 and free 300, used is 700 even if usedBytes says 200; without a free
    // figure it is 200 and free becomes 800.
    const bool fileSystemKnows = freeBytes && capacityBytes && *capacityBytes > 0;
    const std::int64_t used = fileSystemKnows ? *capacityBytes - *freeBytes : usedBytes.value_or(0);
    DiskUsage usage;
    usage.usedText = "Used: " + FormatUtils::formatBytes(used);
    if (!capacityBytes || *capacityBytes <= 0)
        return usage;

    const std::int64_t capacity = *capacityBytes;
    usage.hasCapacity = true;
    usage.fraction =
        std::clamp(static_cast<double>(used) / static_cast<double>(capacity), 0.0, 1.0);
    usage.percentText = formatOneDecimal(usage.fraction * 100) + "%";
    // Not clamped: a device whose files outgrow the figure shows how far over it is.
    usage.freeText = "Free: " + FormatUtils::formatBytes(fileSystemKnows ? *freeBytes : capacity - used);
    usage.totalText = "Total: " + FormatUtils::formatBytes(capacity);
    return usage;
}

}  // namespace lanternmoth
