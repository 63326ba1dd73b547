/*
 * Keeps each folder's watch number and the index from watches to folders in step while watches are
 * taken, given back or lost. Watching and unwatching go through the notifier; its events come back
 * as folders to look at again. Once watches run out, a flag stops further requests from unwatched
 * folders until it is cleared.
 */
#include "device/folder_watches.h"

#include <cerrno>

namespace lanternmoth {

bool FolderWatches::watch(FolderId folder, int folderFd, const std::string& path, bool renew) {
    const int current = _folders[folder].watch;
    if (current >= 0 && !renew)
        return true;
    // Only folders without a watch are held back; renewing goes on to the notifier even at the
    // limit.
    if (current < 0 && (_ranOut || _index.watchCount() >= _limit)) {
        // Records the count only the first time. Run out at 100 and down to 98 since, another
        // refusal would otherwise store 98 and hide that two came free.
        if (!_ranOut)
            runOut();
        return false;
    }
    // Asking again for a watched folder gives its watch back; another one means the old
    // watch was dropped unseen.
    const int watch = _notifier.addWatch(folderFd, path);
    if (watch < 0) {
        if (watch == -ENOSPC || watch == -ENOMEM)
            runOut();
        if (current >= 0) {
            _index.remove(current, folder);
            _folders[folder].watch = -1;
        }
        return false;
    }
    setWatched(folder, watch);
    return true;
}

void FolderWatches::setWatched(FolderId folder, int watch) {
    RememberedFolders::Folder& entry = _folders[folder];
    if (watch == entry.watch)
        return;
    if (entry.watch >= 0)
        _index.remove(entry.watch, folder);
    entry.watch = watch;
    _index.add(watch, folder);
}

void FolderWatches::unwatch(FolderId folder) {
    const int watch = _folders[folder].watch;
    if (watch < 0)
        return;
    _folders[folder].watch = -1;
    // Several folder ids can share one watch, so the kernel's is removed only when the index says
    // the last has gone.
    if (_index.remove(watch, folder))
        _notifier.removeWatch(watch);
}

// A folder is appended once per event, so it can appear repeatedly in the list. Overflow does not
// stop the loop: the remaining events are still handled.
bool FolderWatches::takeChanges(std::vector<FolderId>& changed) {
    bool overflow = false;
    for (const FolderEvent& event : _notifier.takeEvents()) {
        switch (event.kind) {
            case FolderEvent::Kind::Overflow:
                overflow = true;
                break;
            case FolderEvent::Kind::WatchLost:
                // The kernel dropped it by itself: whatever happened meanwhile went
                // unseen, so the folder is to be listed again and watched anew.
                for (const FolderId folder : _index.foldersOf(event.watch)) {
                    _index.remove(event.watch, folder);
                    _folders[folder].watch = -1;
                    changed.push_back(folder);
                }
                break;
            case FolderEvent::Kind::ChildFoldersChanged:
            case FolderEvent::Kind::FolderChanged:
                for (const FolderId folder : _index.foldersOf(event.watch))
                    changed.push_back(folder);
                break;
        }
    }
    return overflow;
}

void FolderWatches::runOut() {
    _ranOut = true;
    _countWhenRanOut = _index.watchCount();
}

}  // namespace lanternmoth
