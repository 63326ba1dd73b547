/*
 * Keeps pairs of watch and folder in one vector sorted by watch, so a binary search finds all
 * folders of a watch side by side. Removing only overwrites the folder with kNoFolder, which is
 * why lookups must skip such entries and why a watch counts as in use only while a real folder
 * remains.
 */
#include "device/watch_index.h"

#include <algorithm>

namespace lanternmoth {

namespace {

bool byWatch(const std::pair<int, FolderId>& entry, int watch) {
    return entry.first < watch;
}

}  // namespace

std::pair<std::vector<WatchIndex::Entry>::iterator, std::vector<WatchIndex::Entry>::iterator>
WatchIndex::range(int watch) {
    const auto first = std::lower_bound(_entries.begin(), _entries.end(), watch, byWatch);
    auto last = first;
    while (last != _entries.end() && last->first == watch)
        ++last;
    return {first, last};
}

bool WatchIndex::inUse(int watch) {
    const auto [first, last] = range(watch);
    return std::any_of(first, last, [](const Entry& entry) { return entry.second != kNoFolder; });
}

bool WatchIndex::add(int watch, FolderId folder) {
    // Asked before the insertion, since afterwards the watch would already be in use.
    const bool fresh = !inUse(watch);
    if (_entries.empty() || _entries.back().first <= watch) {
        _entries.emplace_back(watch, folder);
    } else {
        _entries.insert(range(watch).second, Entry{watch, folder});
    }
    if (fresh)
        ++_watchCount;
    return fresh;
}

bool WatchIndex::remove(int watch, FolderId folder) {
    const auto [first, last] = range(watch);
    const auto entry = std::find(first, last, Entry{watch, folder});
    if (entry == last)
        return false;
    entry->second = kNoFolder;
    ++_removedEntries;
    const bool released = !inUse(watch);
    if (released)
        --_watchCount;
    // Both limits must be passed: with 3000 entries the sweep waits for the 1501st mark, with 1500
    // for the 1025th, so its cost is spread over many removals.
    if (_removedEntries > 1024 && _removedEntries * 2 > _entries.size()) {
        std::erase_if(_entries, [](const Entry& e) { return e.second == kNoFolder; });
        _removedEntries = 0;
    }
    return released;
}

std::vector<FolderId> WatchIndex::foldersOf(int watch) const {
    std::vector<FolderId> folders;
    const auto first = std::lower_bound(_entries.begin(), _entries.end(), watch, byWatch);
    for (auto entry = first; entry != _entries.end() && entry->first == watch; ++entry) {
        if (entry->second != kNoFolder)
            folders.push_back(entry->second);
    }
    return folders;
}

}  // namespace lanternmoth
