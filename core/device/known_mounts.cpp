/*
 * Compares each new mount table with the one kept from before, then keeps the new one along with
 * the set of devices whose changes arise elsewhere. Folder checks consult that set until the next
 * replacement.
 */
#include "device/known_mounts.h"

#include <sys/stat.h>

#include <algorithm>

namespace lanternmoth {

std::vector<std::string> KnownMounts::replace(const std::vector<MountEntry>& mounts) {
    const auto missingFrom = [](const std::vector<MountEntry>& table, const MountEntry& entry) {
        return std::find(table.begin(), table.end(), entry) == table.end();
    };
    std::vector<std::string> changed;
    for (const MountEntry& entry : _mounts) {
        if (missingFrom(mounts, entry))
            changed.push_back(entry.mountPoint);
    }
    // A mount point whose entry differs between the tables is reported twice, once by each loop.
    for (const MountEntry& entry : mounts) {
        if (missingFrom(_mounts, entry))
            changed.push_back(entry.mountPoint);
    }
    // Must follow both comparisons, which still need the old table.
    _mounts = mounts;
    _devicesChangedElsewhere.clear();
    for (const MountEntry& entry : _mounts) {
        if (isChangedElsewhere(entry.fileSystemType))
            _devicesChangedElsewhere.insert(entry.device);
    }
    return changed;
}

bool KnownMounts::changesElsewhere(int folderFd) const {
    // Most machines have no such file system: no stat for them.
    if (_devicesChangedElsewhere.empty())
        return false;
    // A folder that cannot be examined counts as not changing elsewhere.
    struct stat info {};
    return ::fstat(folderFd, &info) == 0 && _devicesChangedElsewhere.contains(info.st_dev);
}

}  // namespace lanternmoth
