// The device search behind the watcher: gives what a complete search would give, but
// remembers the folders below the scan folders and lets the kernel say which ones
// changed, so that a search while nothing changes costs next to nothing. The `mount`
// command runs again only when a mount came or went. Where watching is not possible (no
// change notifications, too many folders for the watches the system allows) every
// search is a complete one, and watching is tried again now and then.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/drive_finder.h"
#include "device/folder_notifier.h"
#include "device/mount_table.h"
#include "device/watched_folder_tree.h"

namespace lanternmoth {

struct WatchedSearchOptions {
    // The most kernel watches the search may take; a tree with more folders is searched
    // completely every time.
    std::size_t watchBudget = defaultWatchBudget();
    std::function<std::unique_ptr<FolderNotifier>()> makeNotifier = makeInotifyNotifier;
    std::string mountTablePath = "/proc/self/mountinfo";
};

class WatchedDriveSearch {
public:
    // After watching failed, this many complete searches pass before the next attempt.
    static constexpr int kSearchesBetweenWatchAttempts = 30;

    explicit WatchedDriveSearch(DriveSearchSources sources = DriveSearchSources::system(),
                                WatchedSearchOptions options = {});
    ~WatchedDriveSearch();

    // What findLanternMothDrives() would give now, in the same order; never fails.
    std::vector<std::string> search();

    bool isWatching() const { return _tree != nullptr; }
    std::size_t watchCount() const { return _tree ? _tree->watchCount() : 0; }
    std::size_t memoryBytes() const { return _tree ? _tree->memoryBytes() : 0; }

private:
    std::vector<std::string> searchOnce();
    void startWatching(std::optional<std::vector<MountEntry>> mounts);
    void stopWatching();
    std::vector<std::string> completeScan() const;

    DriveSearchSources _sources;
    WatchedSearchOptions _options;
    MountTable _mountTable;
    std::optional<std::string> _mountOutput;
    std::vector<std::string> _mountMatches;
    std::unique_ptr<FolderNotifier> _notifier;
    std::unique_ptr<WatchedFolderTree> _tree;  // ends before the notifier
    int _searchesUntilWatchAttempt = 0;
    std::optional<std::vector<std::string>> _found;  // while nothing changed
    std::uint64_t _foundAtChange = 0;
};

}  // namespace lanternmoth
