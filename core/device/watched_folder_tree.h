// The folders below the scan folders as last listed, watched by the kernel, so that an
// update lists again only the folders that changed. It answers exactly what a complete
// walk would find: the LanternMoth folders in listing order, up to the first folder that
// cannot be listed.
//
// Watches are a quota shared by every program of the user, so the tree watches what it
// can: breadth-first from the scan folders, so that shallow folders (where drives are
// mounted) are watched first. When a watch cannot be placed, the watches already placed
// stay; the folders left unwatched are looked at again only by rewalkUnwatched(), which the
// owner calls at a pace of its choosing: one stat each, and a listing only for those whose
// change time moved since they were listed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "device/folder_entries.h"
#include "device/folder_notifier.h"
#include "device/folder_stamp.h"
#include "device/folder_watches.h"
#include "device/known_mounts.h"
#include "device/mount_table.h"
#include "device/remembered_folders.h"
#include "device/scan_roots.h"
#include "device/unwatched_folders.h"

namespace lanternmoth {

class WatchedFolderTree {
public:
    // The watches taken go back when `notifier` ends, which must outlive the tree.
    WatchedFolderTree(std::vector<std::string> roots, FolderNotifier& notifier,
                      std::size_t watchBudget, const std::vector<MountEntry>& mounts,
                      WallClock wallClock = &std::chrono::system_clock::now);
    // Not copied: the folders it remembers call back into the tree that made them.
    WatchedFolderTree(const WatchedFolderTree&) = delete;
    WatchedFolderTree& operator=(const WatchedFolderTree&) = delete;

    // Lists again whatever changed since the last update: everything the first time and
    // after lost notifications, folders that could not be listed, folders on file systems
    // that change elsewhere. Folders left unwatched are not listed again here.
    void update();

    // Looks at the folders left unwatched again, one after the other while `keepGoing` says
    // so (at least one; it is asked after each listing and after every few stats),
    // continuing the pass under way or starting one. A folder is listed again when its
    // stamp no longer matches (it changed, moved, went, or was too fresh to tell). A pass
    // started with `tryWatching` goes shallowest first and lists each folder to watch it
    // again, until the first watch that cannot be placed. True when the pass ended.
    bool rewalkUnwatched(bool tryWatching, const std::function<bool()>& keepGoing);
    bool isRewalking() const { return _unwatched.isRewalking(); }
    // Some folders are not watched for lack of watches: only rewalkUnwatched() sees their
    // changes.
    bool hasUnwatched() const { return _unwatched.count() > 0; }
    std::size_t unwatchedCount() const { return _unwatched.count(); }
    // Unwatched folders looked at and listed again by rewalkUnwatched() so far.
    std::size_t rewalkLooks() const { return _unwatched.looks(); }
    std::size_t rewalkListings() const { return _unwatched.listings(); }
    // The tree gave back watches since it ran out of them: trying again may place more.
    bool watchesMayHaveComeFree() const { return _watches.mayHaveComeFree(); }

    // A mount came or went: the next update walks again what it covers or uncovers.
    void setMounts(const std::vector<MountEntry>& mounts);

    // Appends the LanternMoth folders as a complete walk of the scan folders in order
    // would find them.
    void appendFound(std::vector<std::string>& found) const { _roots.appendFound(found); }

    // Grows whenever an update changed what appendFound() would give.
    std::uint64_t changeCount() const { return _changeCount; }
    std::size_t watchCount() const { return _watches.watchCount(); }
    std::size_t folderCount() const { return _folders.count(); }
    std::size_t memoryBytes() const { return _folders.memoryBytes() + _watches.memoryBytes(); }

private:
    using enum RememberedFolders::Flag;
    using Folder = RememberedFolders::Folder;
    using ListedFolder = RememberedFolders::ListedFolder;

    enum class Depth {
        Changed,     // below the folder, only new children are walked
        Everything,  // every remembered folder below is listed again too
    };
    // A folder waiting in the breadth-first walk.
    struct WalkStep {
        FolderRef ref;
        Depth depth;
    };
    // Lists a folder and reconciles its remembered children with the listing; new children
    // (every child with Depth::Everything) join the walk.
    void list(FolderId folder, const std::string& path, Depth depth);
    void walk(FolderId folder, Depth depth);
    void finishWalk();
    void markFailed(FolderId folder);
    void forgetContent(FolderId folder);
    // What goes with a folder whose slot is given up.
    void release(FolderId folder);

    void checkRoots();
    void applyEvents();
    void queue(FolderId folder, bool rewalk);
    void processQueue();

    RememberedFolders _folders;
    ScanRoots _roots;
    FolderWatches _watches;
    UnwatchedFolders _unwatched;
    KnownMounts _mounts;
    FolderEntries _entries;  // one buffer for every listing
    std::vector<FolderRef> _queued;
    std::deque<WalkStep> _walk;
    std::vector<FolderRef> _failed;            // tried again at every update
    std::vector<FolderRef> _changedElsewhere;  // walked again at every update
    std::uint64_t _changeCount = 0;
    bool _relistEverything = false;
};

}  // namespace lanternmoth
