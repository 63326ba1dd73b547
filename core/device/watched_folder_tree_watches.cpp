// Placing the tree's kernel watches within the quota.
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
        entry.stamp = kUnknownStamp;  // its watch tells from now on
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

}  // namespace lanternmoth
