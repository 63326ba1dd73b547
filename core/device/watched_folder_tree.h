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

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "device/folder_notifier.h"
#include "device/folder_stamp.h"
#include "device/mount_table.h"
#include "device/watch_index.h"

namespace lanternmoth {

class WatchedFolderTree {
public:
    // The watches taken go back when `notifier` ends, which must outlive the tree.
    WatchedFolderTree(std::vector<std::string> roots, FolderNotifier& notifier,
                      std::size_t watchBudget, const std::vector<MountEntry>& mounts,
                      WallClock wallClock = &std::chrono::system_clock::now);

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
    bool isRewalking() const { return _passNext < _pass.size(); }
    // Some folders are not watched for lack of watches: only rewalkUnwatched() sees their
    // changes.
    bool hasUnwatched() const { return _unwatchedCount > 0; }
    std::size_t unwatchedCount() const { return _unwatchedCount; }
    // Unwatched folders looked at and listed again by rewalkUnwatched() so far.
    std::size_t rewalkLooks() const { return _rewalkLooks; }
    std::size_t rewalkListings() const { return _rewalkListings; }
    // The tree gave back watches since it ran out of them: trying again may place more.
    bool watchesMayHaveComeFree() const {
        return _watchesRanOut && _watches.watchCount() < _watchesWhenRanOut;
    }

    // A mount came or went: the next update walks again what it covers or uncovers.
    void setMounts(const std::vector<MountEntry>& mounts);

    // Appends the LanternMoth folders as a complete walk of the scan folders in order
    // would find them.
    void appendFound(std::vector<std::string>& found) const;

    // Grows whenever an update changed what appendFound() would give.
    std::uint64_t changeCount() const { return _changeCount; }
    std::size_t watchCount() const { return _watches.watchCount(); }
    std::size_t folderCount() const { return _folders.size() - _freeFolders.size(); }
    std::size_t memoryBytes() const;

private:
    enum FolderFlag : std::uint8_t {
        kInUse = 1,
        kLabel = 2,             // named LANTERNMOTH
        kFailed = 4,            // its listing failed after the children it has
        kChangedElsewhere = 8,  // on a file system that changes without notifications
        kQueued = 16,
        kRewalkQueued = 32,  // forget everything below and walk it afresh
        kUnwatched = 64,     // no watch to be had: only a re-walk sees its changes
    };
    struct Folder {
        std::uint64_t listedInode = 0;  // as its parent's listing gave it
        std::uint32_t nameStart = 0;    // in _names
        std::uint16_t nameLength = 0;
        std::uint8_t flags = 0;
        FolderId parent = kNoFolder;
        FolderId firstChild = kNoFolder;
        FolderId nextSibling = kNoFolder;
        int watch = -1;
        std::uint32_t generation = 0;       // grows when the slot is given up
        FolderStamp stamp = kUnknownStamp;  // as last listed, while unwatched
    };
    struct Root {
        std::string path;  // as given: found paths start with it
        std::string canonicalPath;
        FolderId folder = kNoFolder;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // A folder to list again, unless its slot was given up meanwhile.
    struct FolderRef {
        FolderId folder;
        std::uint32_t generation;
    };
    struct ListedFolder;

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
    void reconcileChildren(FolderId folder, std::vector<ListedFolder>& listed,
                           std::vector<FolderId>& added);
    void markFailed(FolderId folder);
    void stampIfUnwatched(FolderId folder, int folderFd);
    bool isUnchangedSinceListed(FolderId folder) const;
    void forgetContent(FolderId folder);
    void watch(FolderId folder, int folderFd, const std::string& path, bool renew);
    void leaveUnwatched(FolderId folder);
    // One folder fewer is unwatched (it is watched now, or gone).
    void forgetUnwatched();
    void setWatched(FolderId folder, int watch);
    void unwatch(FolderId folder);
    std::size_t depthOf(FolderId folder) const;

    FolderId newFolder(FolderId parent, std::string_view name, std::uint64_t listedInode);
    void releaseChildren(FolderId folder);
    void releaseSubtree(FolderId folder);

    void checkRoots();
    void applyEvents();
    void queue(FolderId folder, bool rewalk);
    void processQueue();
    void queueCoveredBy(const std::string& mountPoint);

    bool appendBelow(FolderId folder, std::string& path, std::vector<std::string>& found) const;
    std::string_view nameOf(FolderId folder) const;
    std::string pathOf(FolderId folder) const;
    FolderRef refTo(FolderId folder) const { return {folder, _folders[folder].generation}; }
    bool isCurrent(FolderRef ref) const;
    void compactNames();

    FolderNotifier& _notifier;
    std::size_t _watchBudget;
    WallClock _wallClock;
    std::vector<Root> _roots;
    std::vector<Folder> _folders;
    std::vector<FolderId> _freeFolders;
    std::string _names;  // every folder's name, end to end
    std::size_t _unusedNameBytes = 0;
    WatchIndex _watches;
    std::vector<FolderRef> _queued;
    std::deque<WalkStep> _walk;
    std::vector<FolderRef> _unwatched;  // flagged ones only; others are left-overs
    std::vector<FolderRef> _pass;       // the unwatched folders of the pass under way
    std::size_t _passNext = 0;
    std::size_t _unwatchedCount = 0;
    std::size_t _rewalkLooks = 0;
    std::size_t _rewalkListings = 0;
    bool _watchesRanOut = false;  // no more tries until rewalkUnwatched(true)
    std::size_t _watchesWhenRanOut = 0;
    std::vector<FolderRef> _failed;            // tried again at every update
    std::vector<FolderRef> _changedElsewhere;  // walked again at every update
    std::vector<MountEntry> _mounts;
    std::unordered_set<dev_t> _devicesChangedElsewhere;
    std::uint64_t _changeCount = 0;
    bool _relistEverything = false;
};

}  // namespace lanternmoth
