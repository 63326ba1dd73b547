#include "device/watched_folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "device/folder_entry.h"
#include "device/open_folder.h"

namespace lanternmoth {

namespace {

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

struct WatchedFolderTree::ListedFolder {
    std::string name;
    std::uint64_t inode;
};

WatchedFolderTree::WatchedFolderTree(std::vector<std::string> roots, FolderNotifier& notifier,
                                     std::size_t watchBudget, const std::vector<MountEntry>& mounts,
                                     WallClock wallClock)
    : _notifier(notifier), _watchBudget(watchBudget), _wallClock(std::move(wallClock)) {
    for (std::string& root : roots) {
        Root entry;
        entry.path = std::move(root);
        _roots.push_back(std::move(entry));
    }
    setMounts(mounts);
}

std::size_t WatchedFolderTree::memoryBytes() const {
    return _folders.capacity() * sizeof(Folder) + _freeFolders.capacity() * sizeof(FolderId) +
           _names.capacity() + _watches.memoryBytes();
}

void WatchedFolderTree::update() {
    applyEvents();
    checkRoots();
    if (std::exchange(_relistEverything, false)) {
        for (const Root& root : _roots) {
            if (root.folder != kNoFolder)
                walk(root.folder, Depth::Everything);
        }
        finishWalk();
    }
    for (const FolderRef ref : std::exchange(_failed, {})) {
        if (isCurrent(ref))
            queue(ref.folder, false);
    }
    for (const FolderRef ref : std::exchange(_changedElsewhere, {})) {
        if (isCurrent(ref))
            queue(ref.folder, true);
    }
    processQueue();
    if (_unusedNameBytes > (1u << 20) && _unusedNameBytes * 2 > _names.size())
        compactNames();
}

void WatchedFolderTree::checkRoots() {
    for (Root& root : _roots) {
        struct stat info {};
        const bool isFolder = ::stat(root.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (root.folder != kNoFolder && isFolder && info.st_dev == root.device &&
            info.st_ino == root.inode)
            continue;  // the same folder as before
        if (root.folder != kNoFolder) {
            releaseSubtree(root.folder);
            root.folder = kNoFolder;
            ++_changeCount;
        }
        if (!isFolder)
            continue;  // missing or not a folder: passed over
        root.folder = newFolder(kNoFolder, root.path, 0);
        root.device = info.st_dev;
        root.inode = info.st_ino;
        root.canonicalPath = canonical(root.path);
        walk(root.folder, Depth::Changed);
        ++_changeCount;
    }
    // All scan folders in one breadth-first walk: their shallow folders are watched first.
    finishWalk();
}

void WatchedFolderTree::applyEvents() {
    bool overflow = false;
    for (const FolderEvent& event : _notifier.takeEvents()) {
        switch (event.kind) {
            case FolderEvent::Kind::Overflow:
                overflow = true;
                break;
            case FolderEvent::Kind::WatchLost:
                // The kernel dropped it by itself: whatever happened meanwhile went
                // unseen, so the folder is listed again and watched anew.
                for (const FolderId folder : _watches.foldersOf(event.watch)) {
                    _watches.remove(event.watch, folder);
                    _folders[folder].watch = -1;
                    queue(folder, false);
                }
                break;
            case FolderEvent::Kind::ChildFoldersChanged:
            case FolderEvent::Kind::FolderChanged:
                for (const FolderId folder : _watches.foldersOf(event.watch))
                    queue(folder, false);
                break;
        }
    }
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
    _queued.push_back(refTo(folder));
}

void WatchedFolderTree::processQueue() {
    while (!_queued.empty()) {
        std::vector<FolderRef> batch = std::exchange(_queued, {});
        // Outer folders first: listing one may settle the folders queued below it.
        std::vector<std::pair<std::size_t, FolderRef>> byDepth;
        for (const FolderRef ref : batch)
            byDepth.emplace_back(depthOf(ref.folder), ref);
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [depth, ref] : byDepth) {
            if (!isCurrent(ref))
                continue;
            Folder& folder = _folders[ref.folder];
            const bool rewalk = folder.flags & kRewalkQueued;
            folder.flags &= ~(kQueued | kRewalkQueued);
            if (rewalk) {
                releaseChildren(ref.folder);
                unwatch(ref.folder);
                ++_changeCount;
            }
            walk(ref.folder, Depth::Changed);
        }
        finishWalk();
    }
}

void WatchedFolderTree::walk(FolderId folder, Depth depth) {
    _walk.push_back({refTo(folder), depth});
}

// Breadth-first: a folder's children are listed after every folder queued before them,
// so the watches go to the shallow folders when there are not enough for all.
void WatchedFolderTree::finishWalk() {
    while (!_walk.empty()) {
        const WalkStep step = _walk.front();
        _walk.pop_front();
        if (isCurrent(step.ref))
            list(step.ref.folder, pathOf(step.ref.folder), step.depth);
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
    OpenFolder open(::fdopendir(fd));
    if (!open) {
        ::close(fd);
        forgetContent(folder);
        return;
    }
    struct stat info {};
    const FolderId parent = _folders[folder].parent;
    const bool changedElsewhere =
        (parent != kNoFolder && (_folders[parent].flags & kChangedElsewhere)) ||
        (!_devicesChangedElsewhere.empty() && ::fstat(fd, &info) == 0 &&
         _devicesChangedElsewhere.contains(info.st_dev));
    if (changedElsewhere) {
        // Notifications would miss changes made on the other side: list it every time.
        _folders[folder].flags |= kChangedElsewhere;
        if (parent == kNoFolder || !(_folders[parent].flags & kChangedElsewhere))
            _changedElsewhere.push_back(refTo(folder));
    } else {
        _folders[folder].flags &= ~kChangedElsewhere;
        // Watched before reading, so that no change after the listing goes unseen.
        watch(folder, fd, path, depth == Depth::Everything);
        stampIfUnwatched(folder, fd);
    }

    std::vector<ListedFolder> listed;
    bool failed = false;
    errno = 0;
    while (dirent* entry = ::readdir(open.get())) {
        const std::string_view name = entry->d_name;
        if (!isDotEntry(name) && isFolderEntry(fd, *entry))
            listed.push_back(ListedFolder{std::string(name), entry->d_ino});
        errno = 0;
    }
    if (errno != 0)
        failed = true;

    std::vector<FolderId> added;
    reconcileChildren(folder, listed, added);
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

void WatchedFolderTree::reconcileChildren(FolderId folder, std::vector<ListedFolder>& listed,
                                          std::vector<FolderId>& added) {
    std::vector<FolderId> before;
    for (FolderId child = _folders[folder].firstChild; child != kNoFolder;
         child = _folders[child].nextSibling)
        before.push_back(child);

    // A child stays when its name and its folder are both unchanged.
    std::vector<FolderId> kept(listed.size(), kNoFolder);
    std::vector<bool> stays(before.size(), false);
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < before.size(); ++i)
        position.emplace(nameOf(before[i]), i);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto found = position.find(listed[i].name);
        if (found != position.end() &&
            _folders[before[found->second]].listedInode == listed[i].inode) {
            kept[i] = before[found->second];
            stays[found->second] = true;
        }
    }
    position.clear();  // its names point into _names, which may move from here on

    bool changed = false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!stays[i]) {
            releaseSubtree(before[i]);
            changed = true;
        }
    }
    std::vector<FolderId> order;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (kept[i] == kNoFolder) {
            kept[i] = newFolder(folder, listed[i].name, listed[i].inode);
            added.push_back(kept[i]);
            changed = true;
        }
        order.push_back(kept[i]);
    }
    FolderId* link = &_folders[folder].firstChild;
    std::size_t keptIndex = 0;
    for (const FolderId child : order) {
        if (!changed && (keptIndex >= before.size() || before[keptIndex] != child))
            changed = true;  // the same children in another order
        ++keptIndex;
        *link = child;
        link = &_folders[child].nextSibling;
    }
    *link = kNoFolder;
    if (changed)
        ++_changeCount;
}

void WatchedFolderTree::forgetContent(FolderId folder) {
    // A complete walk would not list anything below a folder it cannot open.
    if (_folders[folder].firstChild != kNoFolder)
        ++_changeCount;
    releaseChildren(folder);
    unwatch(folder);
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
    _failed.push_back(refTo(folder));
}

void WatchedFolderTree::appendFound(std::vector<std::string>& found) const {
    for (const Root& root : _roots) {
        if (root.folder == kNoFolder)
            continue;
        std::string path = root.path;
        if (!appendBelow(root.folder, path, found))
            return;  // a folder that cannot be listed ends the walk
    }
}

bool WatchedFolderTree::appendBelow(FolderId folder, std::string& path,
                                    std::vector<std::string>& found) const {
    for (FolderId child = _folders[folder].firstChild; child != kNoFolder;
         child = _folders[child].nextSibling) {
        const std::size_t length = path.size();
        path.append("/").append(nameOf(child));
        if (_folders[child].flags & kLabel)
            found.push_back(path);
        if (!appendBelow(child, path, found))
            return false;
        path.resize(length);
    }
    return !(_folders[folder].flags & kFailed);
}

}  // namespace lanternmoth
