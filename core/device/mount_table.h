// The kernel's table of mounts as this process sees it (/proc/self/mountinfo): which
// folders are mount points and what each one holds. The table also tells, without
// blocking, whether a mount came or went since the last look.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanternmoth {

struct MountEntry {
    int mountId = 0;
    dev_t device = 0;
    std::string mountPoint;  // unescaped
    std::string fileSystemType;

    bool operator==(const MountEntry&) const = default;
};

// The entries of mountinfo text, in order; lines that do not parse are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// The entries whose mount point is `folder`, a folder above it or one below it: those that
// decide what `folder` holds.
std::vector<MountEntry> mountsAround(const std::vector<MountEntry>& entries,
                                     std::string_view folder);

// File systems whose content can change without this machine's kernel seeing it (network
// shares, a virtual machine's shared folders, most user-space file systems): folder
// change notifications say nothing about them.
bool isChangedElsewhere(std::string_view fileSystemType);

class MountTable {
public:
    explicit MountTable(std::string path = "/proc/self/mountinfo");
    ~MountTable();
    MountTable(const MountTable&) = delete;
    MountTable& operator=(const MountTable&) = delete;

    // False when the table cannot be read here; nothing else works then.
    bool isAvailable() const { return _fd >= 0; }

    // Whether a mount came or went since the last call (true on the first call). Checking
    // resets the mark, so check before reading.
    bool changedSinceLastLook();

    // The current entries, or nothing when the table cannot be read.
    std::optional<std::vector<MountEntry>> read() const;

private:
    std::string _path;
    int _fd = -1;
    bool _lookedOnce = false;
};

}  // namespace lanternmoth
