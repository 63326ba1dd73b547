// The device search behind the watcher: gives what a complete search would give, but
// remembers the folders below the scan folders and lets the kernel say which ones
// changed, so that a search while nothing changes costs next to nothing. The `mount`
// command runs again only when a mount came or went, so mount points are listed at once.
//
// When the watches run short (the quota is shared with every program of the user), the
// folders that got one stay watched and the rest are looked at again (a stat each, a listing
// for those that changed), a slice at each search, at a pace that keeps the search within
// 1 % of a core: a change there is seen within unwatchedRewalkPeriod() and one poll, a
// change anywhere else at the next search. More watches are
// tried for only when some may have come free. Where watching is not possible at all (no change
// notifications, no mount table) every search is a complete one.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/drive_finder.h"
#include "device/folder_notifier.h"
#include "device/mount_table.h"
#include "device/rewalk_pace.h"
#include "device/watched_folder_tree.h"

namespace lanternmoth {

struct WatchedSearchOptions {
    // The most kernel watches the search may take; folders beyond them are listed again
    // at the pace below instead.
    std::size_t watchBudget = defaultWatchBudget();
    std::function<std::unique_ptr<FolderNotifier>()> makeNotifier = makeInotifyNotifier;
    std::string mountTablePath = "/proc/self/mountinfo";
    // The share of one core that listing the unwatched folders again may take, and the
    // shortest time between two such listings (the poll period).
    // 0.8 %, so that with the rest of a quiet search the whole stays within 1 % of a core.
    double unwatchedRewalkShare = 0.008;
    std::chrono::milliseconds shortestRewalkPeriod{2000};
    // Without news of watches given back, more are tried for this seldom; and as seldom
    // are notifications asked for again when the kernel gave none.
    std::chrono::milliseconds watchRetryPeriod{5 * 60 * 1000};
    std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
    // What file times are compared with: a folder changed this recently is listed again.
    WallClock wallClock = &std::chrono::system_clock::now;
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
    // Watching, but with no change notifications from the kernel: every folder is unwatched.
    bool isWithoutNotifications() const { return _tree != nullptr && _withoutNotifications; }
    std::size_t watchCount() const { return _tree ? _tree->watchCount() : 0; }
    std::size_t folderCount() const { return _tree ? _tree->folderCount() : 0; }
    // Folders that have no watch, and how long a change in them may stay unseen (beside
    // the next poll).
    std::size_t unwatchedCount() const { return _tree ? _tree->unwatchedCount() : 0; }
    RewalkPace::Clock::duration unwatchedRewalkPeriod() const { return _pace.period(); }
    // Whole passes over the unwatched folders so far, the folders they looked at and those
    // of them they listed again.
    std::size_t unwatchedPasses() const { return _unwatchedPasses; }
    std::size_t unwatchedLooks() const { return _tree ? _tree->rewalkLooks() : 0; }
    std::size_t unwatchedListings() const { return _tree ? _tree->rewalkListings() : 0; }
    std::size_t memoryBytes() const { return _tree ? _tree->memoryBytes() : 0; }

private:
    std::vector<std::string> searchOnce();
    void startWatching(std::optional<std::vector<MountEntry>> mounts,
                       std::unique_ptr<FolderNotifier> notifier = nullptr);
    void askForNotificationsAgain(std::optional<std::vector<MountEntry>>& mounts);
    void stopWatching();
    std::vector<std::string> completeScan() const;
    void updateTree();

    DriveSearchSources _sources;
    WatchedSearchOptions _options;
    MountTable _mountTable;
    std::optional<std::string> _mountOutput;
    std::vector<std::string> _mountMatches;
    std::unique_ptr<FolderNotifier> _notifier;
    std::unique_ptr<WatchedFolderTree> _tree;  // ends before the notifier
    int _searchesUntilWatchAttempt = 0;
    bool _withoutNotifications = false;
    RewalkPace::Clock::time_point _nextNotificationRetry;
    RewalkPace _pace;
    RewalkPace::Clock::time_point _nextWatchRetry;
    std::chrono::nanoseconds _passCpu{0};
    std::size_t _unwatchedPasses = 0;                // of the pass over unwatched folders under way
    std::optional<std::vector<std::string>> _found;  // while nothing changed
    std::uint64_t _foundAtChange = 0;
};

}  // namespace lanternmoth
