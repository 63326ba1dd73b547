// Placing the tree's kernel watches within the quota, and listing again the folders left
// without one.
#include "device/watched_folder_tree.h"

#include <algorithm>
#include <cerrno>

namespace lanternmoth {

void WatchedFolderTree::watch(FolderId folder, int folderFd, const std::string& path, bool renew) {
    const int current = _folders[folder].watch;
    if (current >= 0 && !renew)
        return;
    if (current < 0 && (_watchesRanOut || _watches.watchCount() >= _watchBudget)) {
        // Trying again folder by folder would cost a call each and place nothing.
        if (!_watchesRanOut) {
            _watchesRanOut = true;
            _watchesWhenRanOut = _watches.watchCount();
        }
        leaveUnwatched(folder);
        return;
    }
    // Asking again for a watched folder gives its watch back; another one means the old
    // watch was dropped unseen.
    const int watch = _notifier.addWatch(folderFd, path);
    if (watch < 0) {
        if (watch == -ENOSPC || watch == -ENOMEM) {
            _watchesRanOut = true;
            _watchesWhenRanOut = _watches.watchCount();
        }
        if (current >= 0) {
            _watches.remove(current, folder);
            _folders[folder].watch = -1;
        }
        leaveUnwatched(folder);
        return;
    }
    setWatched(folder, watch);
}

void WatchedFolderTree::setWatched(FolderId folder, int watch) {
    Folder& entry = _folders[folder];
    if (entry.flags & kUnwatched) {
        entry.flags &= ~kUnwatched;
        forgetUnwatched();
    }
    if (watch == entry.watch)
        return;
    if (entry.watch >= 0)
        _watches.remove(entry.watch, folder);
    entry.watch = watch;
    _watches.add(watch, folder);
}

void WatchedFolderTree::leaveUnwatched(FolderId folder) {
    Folder& entry = _folders[folder];
    if (entry.flags & kUnwatched)
        return;
    entry.flags |= kUnwatched;
    ++_unwatchedCount;
    _unwatched.push_back(refTo(folder));
}

void WatchedFolderTree::forgetUnwatched() {
    // With nothing left unwatched, the next new folder may try for a watch again.
    if (--_unwatchedCount == 0) {
        _watchesRanOut = false;
        _unwatched.clear();
    }
}

void WatchedFolderTree::unwatch(FolderId folder) {
    const int watch = _folders[folder].watch;
    if (watch < 0)
        return;
    _folders[folder].watch = -1;
    if (_watches.remove(watch, folder))
        _notifier.removeWatch(watch);
}

// Each unwatched folder is listed on its own: the watched folders above them report what
// comes and goes at the top of each unwatched subtree, the listing of each unwatched
// folder what comes and goes in it.
bool WatchedFolderTree::rewalkUnwatched(bool tryWatching, const std::function<bool()>& keepGoing) {
    applyEvents();
    processQueue();
    if (!isRewalking()) {
        // Folders left unwatched during this pass wait for the next one.
        _pass = std::exchange(_unwatched, {});
        _passNext = 0;
        if (tryWatching) {
            // Shallowest first, so that the watches to be had go where drives usually are.
            std::vector<std::pair<std::size_t, FolderRef>> byDepth;
            for (const FolderRef ref : _pass) {
                if (isCurrent(ref))
                    byDepth.emplace_back(depthOf(ref.folder), ref);
            }
            std::stable_sort(byDepth.begin(), byDepth.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            _pass.clear();
            for (const auto& [depth, ref] : byDepth)
                _pass.push_back(ref);
            _watchesRanOut = false;
        }
    }
    bool first = true;
    while (isRewalking() && (first || keepGoing())) {
        const FolderRef ref = _pass[_passNext++];
        if (!isCurrent(ref) || !(_folders[ref.folder].flags & kUnwatched))
            continue;
        first = false;
        // Listed as if for the first time: flagged again while no watch is to be had.
        _folders[ref.folder].flags &= ~kUnwatched;
        --_unwatchedCount;
        walk(ref.folder, Depth::Changed);
        finishWalk();
    }
    processQueue();
    if (isRewalking())
        return false;
    _pass.clear();
    _passNext = 0;
    return true;
}

std::size_t WatchedFolderTree::depthOf(FolderId folder) const {
    std::size_t depth = 0;
    for (FolderId up = _folders[folder].parent; up != kNoFolder; up = _folders[up].parent)
        ++depth;
    return depth;
}

}  // namespace lanternmoth
