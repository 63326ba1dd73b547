// The kernel watches of a watched tree's folders, within the share of the user's quota the
// tree may take: which folder has which watch, and what the watches said happened.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "device/folder_notifier.h"
#include "device/remembered_folders.h"
#include "device/watch_index.h"

namespace lanternmoth {

class FolderWatches {
public:
    // The watches taken go back when `notifier` ends; it and `folders` must outlive this.
    FolderWatches(RememberedFolders& folders, FolderNotifier& notifier, std::size_t limit)
        : _folders(folders), _notifier(notifier), _limit(limit) {}

    // Watches a folder about to be listed, asking again for the watch it has when `renew`.
    // False when it is left without one, for lack of watches or because it was refused one.
    bool watch(FolderId folder, int folderFd, const std::string& path, bool renew);
    // The folder lets go of its watch, which goes back to the kernel with its last folder.
    void unwatch(FolderId folder);
    // The folders to be watched for now are: nothing is held for the next one.
    void leaveFolders() { _notifier.leaveFolders(); }
    // Appends, in order, the folders whose watch saw a change since the last call and those
    // whose watch the kernel dropped (they have none now). True when events were lost:
    // anything may have changed.
    bool takeChanges(std::vector<FolderId>& changed);

    // The watches ran out (the limit reached, or the kernel had no more): until tryAgain(),
    // no folder asks for one, as asking folder by folder would cost a call each and place
    // nothing.
    bool hasRunOut() const { return _ranOut; }
    void tryAgain() { _ranOut = false; }
    // Watches were given back since they ran out: trying again may place more.
    bool mayHaveComeFree() const { return _ranOut && _index.watchCount() < _countWhenRanOut; }

    std::size_t watchCount() const { return _index.watchCount(); }
    std::size_t memoryBytes() const { return _index.memoryBytes(); }

private:
    void setWatched(FolderId folder, int watch);
    void runOut();

    RememberedFolders& _folders;
    FolderNotifier& _notifier;
    std::size_t _limit;
    WatchIndex _index;
    bool _ranOut = false;
    std::size_t _countWhenRanOut = 0;
};

}  // namespace lanternmoth
