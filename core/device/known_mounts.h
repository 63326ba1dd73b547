// The mount table as a watched tree last saw it: which mount points a new table changes,
// and which folders lie on devices that change without notifications.
#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "device/mount_table.h"

namespace lanternmoth {

class KnownMounts {
public:
    // Takes the new table; gives every mount point in one table and not in the other (the
    // old table's first), as what lies below each of them changed.
    std::vector<std::string> replace(const std::vector<MountEntry>& mounts);
    // Whether the open folder lies on a file system that changes elsewhere, so that
    // notifications would miss changes made on the other side.
    bool changesElsewhere(int folderFd) const;

private:
    std::vector<MountEntry> _mounts;
    std::unordered_set<dev_t> _devicesChangedElsewhere;
};

}  // namespace lanternmoth
