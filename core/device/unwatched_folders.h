// The folders a watched tree could get no watch for: how many there are, the stamps that
// tell whether one changed since it was listed, and the passes that look at them again.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "device/folder_stamp.h"
#include "device/folder_watches.h"
#include "device/remembered_folders.h"

namespace lanternmoth {

class UnwatchedFolders {
public:
    // `folders` and `watches` must outlive this.
    UnwatchedFolders(RememberedFolders& folders, FolderWatches& watches, WallClock wallClock)
        : _folders(folders), _watches(watches), _wallClock(std::move(wallClock)) {}

    // The folder got no watch: only a pass sees its changes from now on.
    void leave(FolderId folder);
    // The folder has a watch (maybe had one before): its watch tells from now on.
    void watched(FolderId folder);
    // The folder's slot is about to be given up.
    void released(FolderId folder);
    // Called as a folder is listed, before its listing is read: an unwatched folder's stamp
    // as it is now, any other folder's forgotten.
    void stamp(FolderId folder, int folderFd);

    // Looks at the unwatched folders while `keepGoing` says so, continuing the pass under
    // way or starting one, as WatchedFolderTree::rewalkUnwatched() says; `listAgain` lists a
    // folder, and walks what is new below it, as if for the first time. True when the pass
    // ended.
    bool rewalk(bool tryWatching, const std::function<bool()>& keepGoing,
                const std::function<void(FolderId)>& listAgain);
    bool isRewalking() const { return _passNext < _pass.size(); }

    std::size_t count() const { return _count; }
    std::size_t looks() const { return _looks; }
    std::size_t listings() const { return _listings; }

private:
    using enum RememberedFolders::Flag;

    void startPass(bool tryWatching);
    // One folder fewer is unwatched (it is watched now, or gone).
    void forgetOne();
    bool isUnchangedSinceListed(FolderId folder) const;

    RememberedFolders& _folders;
    FolderWatches& _watches;
    WallClock _wallClock;
    std::vector<FolderRef> _forNextPass;  // flagged ones only; others are left-overs
    std::vector<FolderRef> _pass;         // the unwatched folders of the pass under way
    std::size_t _passNext = 0;
    std::size_t _count = 0;
    std::size_t _looks = 0;
    std::size_t _listings = 0;
};

}  // namespace lanternmoth
