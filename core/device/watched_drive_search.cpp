/*
 * Answers a search from a remembered folder tree while there is one, and from a complete scan
 * otherwise. A search first looks for mount changes, fetches the mount output again if it was
 * dropped, then starts or updates the tree, and rebuilds the cached result only when the tree's
 * change count has moved. Updating the tree also spends a limited slice of processor time on
 * unwatched folders. An exception on the way drops the tree, and a plain search answers instead.
 */
#include "device/watched_drive_search.h"

namespace lanternmoth {

// With the default options the last pace argument is 2000 ms * 0.008 * 5 = 80 ms; the double share
// makes the product a floating-point duration, hence the cast.
WatchedDriveSearch::WatchedDriveSearch(DriveSearchSources sources, WatchedSearchOptions options)
    : _sources(std::move(sources)),
      _options(std::move(options)),
      _mountTable(_options.mountTablePath),
      _pace(_options.unwatchedRewalkShare, _options.shortestRewalkPeriod,
            std::chrono::duration_cast<std::chrono::nanoseconds>(
                _options.shortestRewalkPeriod * _options.unwatchedRewalkShare * 5)),
      _nextWatchRetry(_options.now() + _options.watchRetryPeriod) {}

WatchedDriveSearch::~WatchedDriveSearch() {
    stopWatching();
}

std::vector<std::string> WatchedDriveSearch::search() {
    try {
        return searchOnce();
    } catch (...) {
        // Start over from nothing; this time a complete search answers.
        stopWatching();
        // Makes the next search fetch the mount output again even if the mount table reports no
        // further change.
        _mountOutput.reset();
        _searchesUntilWatchAttempt = kSearchesBetweenWatchAttempts;
    }
    return findLanternMothDrives(_sources);
}

std::vector<std::string> WatchedDriveSearch::searchOnce() {
    // Without the mount table's change mark this is true every time: `mount` runs and the
    // folders are searched completely, as a plain search does.
    const bool mountsChanged = _mountTable.changedSinceLastLook();
    std::optional<std::vector<MountEntry>> mounts;
    if (mountsChanged) {
        _mountOutput.reset();
        if (_mountTable.isAvailable())
            mounts = _mountTable.read();
        // A tree cannot be kept on outdated mounts: it gets the new ones, or is dropped when they
        // cannot be read.
        if (_tree) {
            if (mounts) {
                _tree->setMounts(*mounts);
            } else {
                stopWatching();
            }
        }
    }
    if (!_mountOutput) {
        _mountOutput = _sources.mountOutput();
        _mountMatches =
            _mountOutput ? lanternMothMountPoints(*_mountOutput) : std::vector<std::string>{};
        _found.reset();
    }
    if (!_mountOutput)
        return {};  // no mount table, no folder scan

    // The counter starts at 0, so the first search to get here tries at once. Set to 30 by a
    // failed attempt, it lets 29 further searches scan completely, and the 30th tries again.
    if (!_tree && --_searchesUntilWatchAttempt <= 0)
        startWatching(std::move(mounts));
    else if (_tree && _withoutNotifications)
        askForNotificationsAgain(mounts);
    if (_tree)
        updateTree();
    if (!_tree)
        return completeScan();

    if (!_found || _foundAtChange != _tree->changeCount()) {
        std::vector<std::string> found = _mountMatches;
        _tree->appendFound(found);
        removeDuplicatePaths(found);
        _found = std::move(found);
        _foundAtChange = _tree->changeCount();
    }
    return *_found;
}

void WatchedDriveSearch::updateTree() {
    _tree->update();
    const auto now = _options.now();
    _pace.tick(now);
    if (!_tree->hasUnwatched() && !_tree->isRewalking())
        return;
    if (_pace.credit() <= std::chrono::nanoseconds(0))
        return;
    bool tryWatching = false;
    // A pass may span several searches. Whether to try for watches is settled only at its start,
    // and _passCpu adds up its slices, so that passEnded() gets the cost of the whole pass.
    if (!_tree->isRewalking()) {
        tryWatching = _tree->watchesMayHaveComeFree() || now >= _nextWatchRetry;
        if (tryWatching)
            _nextWatchRetry = now + _options.watchRetryPeriod;
        _passCpu = std::chrono::nanoseconds(0);
    }
    const std::chrono::nanoseconds start = threadCpuTime();
    const std::chrono::nanoseconds credit = _pace.credit();
    const bool passEnded =
        _tree->rewalkUnwatched(tryWatching, [&] { return threadCpuTime() - start < credit; });
    // The credit is checked only between folders, so a slice can overrun it; the time really used
    // is charged.
    const std::chrono::nanoseconds used = threadCpuTime() - start;
    _pace.spent(used);
    _passCpu += used;
    if (passEnded) {
        _pace.passEnded(_passCpu);
        ++_unwatchedPasses;
    }
}

// Call only while there is no tree: replacing _notifier would destroy the one a live tree uses.
void WatchedDriveSearch::startWatching(std::optional<std::vector<MountEntry>> mounts,
                                       std::unique_ptr<FolderNotifier> notifier) {
    _searchesUntilWatchAttempt = kSearchesBetweenWatchAttempts;
    if (!_mountTable.isAvailable())
        return;  // mounts would go unnoticed
    if (!mounts)
        mounts = _mountTable.read();
    if (!mounts)
        return;
    _notifier = notifier ? std::move(notifier) : _options.makeNotifier();
    _withoutNotifications = !_notifier;
    if (_withoutNotifications) {
        // A complete search at every poll would cost a large tree most of a core; the
        // folders are remembered instead, and looked at again at the unwatched pace.
        _notifier = makeRefusingNotifier();
        _nextNotificationRetry = _options.now() + _options.watchRetryPeriod;
    }
    _tree = std::make_unique<WatchedFolderTree>(_sources.scanRoots, *_notifier,
                                                _options.watchBudget, *mounts, _options.wallClock);
    _found.reset();
}

void WatchedDriveSearch::askForNotificationsAgain(std::optional<std::vector<MountEntry>>& mounts) {
    const auto now = _options.now();
    if (now < _nextNotificationRetry)
        return;
    _nextNotificationRetry = now + _options.watchRetryPeriod;
    // Asked for before anything is dropped, so a refusal leaves the remembered tree in use.
    std::unique_ptr<FolderNotifier> notifier = _options.makeNotifier();
    if (!notifier)
        return;
    // One walk again, this time placing watches.
    stopWatching();
    startWatching(std::move(mounts), std::move(notifier));
}

void WatchedDriveSearch::stopWatching() {
    _tree.reset();
    _notifier.reset();  // gives back every watch at once
    _found.reset();
}

std::vector<std::string> WatchedDriveSearch::completeScan() const {
    std::vector<std::string> found = _mountMatches;
    scanAllRoots(_sources.scanRoots, found);
    removeDuplicatePaths(found);
    return found;
}

}  // namespace lanternmoth
