#include "device/watched_folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "device/folder_entry.h"

namespace lanternmoth {

namespace {

// Closes the folder the tree opened to list.
struct FolderDescriptor {
    int fd;
    ~FolderDescriptor() { ::close(fd); }
};

struct LeaveFoldersWhenDone {
    FolderWatches& watches;
    ~LeaveFoldersWhenDone() { watches.leaveFolders(); }
};

}  // namespace

WatchedFolderTree::WatchedFolderTree(std::vector<std::string> roots, FolderNotifier& notifier,
                                     std::size_t watchBudget, const std::vector<MountEntry>& mounts,
                                     WallClock wallClock)
    : _folders([this](FolderId folder) { release(folder); }),
      _roots(std::move(roots), _folders),
      _watches(_folders, notifier, watchBudget),
      _unwatched(_folders, _watches, std::move(wallClock)) {
    setMounts(mounts);
}

void WatchedFolderTree::update() {
    applyEvents();
    checkRoots();
    if (std::exchange(_relistEverything, false)) {
        for (const FolderId root : _roots.folders())
            walk(root, Depth::Everything);
        finishWalk();
    }
    for (const FolderRef ref : std::exchange(_failed, {})) {
        if (_folders.isCurrent(ref))
            queue(ref.folder, false);
    }
    for (const FolderRef ref : std::exchange(_changedElsewhere, {})) {
        if (_folders.isCurrent(ref))
            queue(ref.folder, true);
    }
    processQueue();
    _folders.compactNames();
}

bool WatchedFolderTree::rewalkUnwatched(bool tryWatching, const std::function<bool()>& keepGoing) {
    applyEvents();
    processQueue();
    const bool passEnded = _unwatched.rewalk(tryWatching, keepGoing, [this](FolderId folder) {
        walk(folder, Depth::Changed);
        finishWalk();
    });
    processQueue();
    return passEnded;
}

void WatchedFolderTree::checkRoots() {
    std::vector<FolderId> added;
    _changeCount += _roots.check(added);
    for (const FolderId root : added)
        walk(root, Depth::Changed);
    // All scan folders in one breadth-first walk: their shallow folders are watched first.
    finishWalk();
}

void WatchedFolderTree::applyEvents() {
    std::vector<FolderId> changed;
    const bool overflow = _watches.takeChanges(changed);
    for (const FolderId folder : changed)
        queue(folder, false);
    // Changes were lost, and maybe the news of a dropped watch with them: every folder is
    // listed and watched again, a complete walk that keeps the watches still in place.
    _relistEverything = _relistEverything || overflow;
}

void WatchedFolderTree::queue(FolderId folder, bool rewalk) {
    Folder& entry = _folders[folder];
    if (rewalk)
        entry.flags |= kRewalkQueued;
    if (entry.flags & kQueued)
        return;
    entry.flags |= kQueued;
    _queued.push_back(_folders.refTo(folder));
}

void WatchedFolderTree::processQueue() {
    while (!_queued.empty()) {
        std::vector<FolderRef> batch = std::exchange(_queued, {});
        // Outer folders first: listing one may settle the folders queued below it.
        std::vector<std::pair<std::size_t, FolderRef>> byDepth;
        for (const FolderRef ref : batch)
            byDepth.emplace_back(_folders.depthOf(ref.folder), ref);
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [depth, ref] : byDepth) {
            if (!_folders.isCurrent(ref))
                continue;
            Folder& folder = _folders[ref.folder];
            const bool rewalk = folder.flags & kRewalkQueued;
            folder.flags &= ~(kQueued | kRewalkQueued);
            if (rewalk) {
                _folders.releaseChildren(ref.folder);
                _watches.unwatch(ref.folder);
                ++_changeCount;
            }
            walk(ref.folder, Depth::Changed);
        }
        finishWalk();
    }
}

void WatchedFolderTree::walk(FolderId folder, Depth depth) {
    _walk.push_back({_folders.refTo(folder), depth});
}

// Breadth-first: a folder's children are listed after every folder queued before them,
// so the watches go to the shallow folders when there are not enough for all.
void WatchedFolderTree::finishWalk() {
    // However the walk ends: a folder still held would keep its drive from unmounting.
    const LeaveFoldersWhenDone leaveWhenDone{_watches};
    while (!_walk.empty()) {
        const WalkStep step = _walk.front();
        _walk.pop_front();
        if (_folders.isCurrent(step.ref))
            list(step.ref.folder, _folders.pathOf(step.ref.folder), step.depth);
    }
}

void WatchedFolderTree::list(FolderId folder, const std::string& path, Depth depth) {
    const bool isRoot = _folders[folder].parent == kNoFolder;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (!isRoot && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)) {
            // Gone, or no longer a folder: its parent's listing tells what is there now.
            queue(_folders[folder].parent, false);
        }
        forgetContent(folder);
        return;
    }
    const FolderDescriptor closeWhenDone{fd};
    const FolderId parent = _folders[folder].parent;
    const bool changedElsewhere =
        (parent != kNoFolder && (_folders[parent].flags & kChangedElsewhere)) ||
        _mounts.changesElsewhere(fd);
    if (changedElsewhere) {
        // Notifications would miss changes made on the other side: list it every time.
        _folders[folder].flags |= kChangedElsewhere;
        if (parent == kNoFolder || !(_folders[parent].flags & kChangedElsewhere))
            _changedElsewhere.push_back(_folders.refTo(folder));
    } else {
        _folders[folder].flags &= ~kChangedElsewhere;
        // Watched before reading, so that no change after the listing goes unseen.
        if (_watches.watch(folder, fd, path, depth == Depth::Everything))
            _unwatched.watched(folder);
        else
            _unwatched.leave(folder);
        _unwatched.stamp(folder, fd);
    }

    std::vector<ListedFolder> listed;
    const bool failed = !_entries.read(fd, [&](const dirent& entry) {
        const std::string_view name = entry.d_name;
        if (!isDotEntry(name) && isFolderEntry(fd, entry))
            listed.push_back(ListedFolder{std::string(name), entry.d_ino});
    });

    std::vector<FolderId> added;
    if (_folders.reconcileChildren(folder, listed, added))
        ++_changeCount;
    if (((_folders[folder].flags & kFailed) != 0) != failed)
        ++_changeCount;
    _folders[folder].flags &= ~kFailed;
    std::size_t nextAdded = 0;  // the added children come in the same order
    for (FolderId child = _folders[folder].firstChild; child != kNoFolder;
         child = _folders[child].nextSibling) {
        const bool isNew = nextAdded < added.size() && added[nextAdded] == child;
        if (isNew)
            ++nextAdded;
        else if (depth == Depth::Changed)
            continue;
        walk(child, depth);
    }
    if (failed)
        markFailed(folder);
}

void WatchedFolderTree::forgetContent(FolderId folder) {
    // A complete walk would not list anything below a folder it cannot open.
    if (_folders[folder].firstChild != kNoFolder)
        ++_changeCount;
    _folders.releaseChildren(folder);
    _watches.unwatch(folder);
    markFailed(folder);
}

void WatchedFolderTree::markFailed(FolderId folder) {
    // A folder that cannot be listed ends a complete walk; until it can be listed again,
    // it is tried at every update.
    Folder& entry = _folders[folder];
    if (!(entry.flags & kFailed))
        ++_changeCount;
    entry.flags |= kFailed;
    entry.stamp = kUnknownStamp;
    _failed.push_back(_folders.refTo(folder));
}

void WatchedFolderTree::release(FolderId folder) {
    _watches.unwatch(folder);
    _unwatched.released(folder);
}

// A mount that comes or goes changes what lies below its mount point without a word from
// the watches.
void WatchedFolderTree::setMounts(const std::vector<MountEntry>& mounts) {
    for (const std::string& mountPoint : _mounts.replace(mounts)) {
        for (const auto& [folder, rewalk] : _roots.coveredBy(mountPoint))
            queue(folder, rewalk);
    }
}

}  // namespace lanternmoth
