// Which remembered folders each kernel watch belongs to. Usually one; more when the same
// folder is reachable by two paths (a bind mount, overlapping scan folders), so a watch
// is given back only when its last folder lets go of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lanternmoth {

using FolderId = std::uint32_t;
inline constexpr FolderId kNoFolder = UINT32_MAX;

class WatchIndex {
public:
    // True when the watch was not in use before.
    bool add(int watch, FolderId folder);
    // True when no folder uses the watch any more.
    bool remove(int watch, FolderId folder);
    std::vector<FolderId> foldersOf(int watch) const;
    std::size_t watchCount() const { return _watchCount; }
    std::size_t memoryBytes() const { return _entries.capacity() * sizeof(Entry); }

private:
    using Entry = std::pair<int, FolderId>;

    std::pair<std::vector<Entry>::iterator, std::vector<Entry>::iterator> range(int watch);
    bool inUse(int watch);

    // Sorted by watch. The kernel hands out ever larger numbers, so adding is nearly
    // always an append; a removed entry keeps its place, marked, until they pile up.
    std::vector<Entry> _entries;
    std::size_t _removedEntries = 0;
    std::size_t _watchCount = 0;
};

}  // namespace lanternmoth
