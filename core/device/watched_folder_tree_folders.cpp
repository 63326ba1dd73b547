// The tree's own storage: folder slots, their names and paths.
#include "device/watched_folder_tree.h"

#include "device/folder_entry.h"

namespace lanternmoth {

// Hands out folder slots by index, takes them back and rebuilds names and paths from them. Freed
// slots are used again before the vector grows, and a slot's generation grows at each release, so
// a FolderRef held in a queue can be told from the slot's next tenant. Names are only appended to
// _names; released ones stay as counted dead bytes until compactNames() squeezes them out.
FolderId WatchedFolderTree::newFolder(FolderId parent, std::string_view name,
                                      std::uint64_t listedInode) {
    FolderId id;
    if (!_freeFolders.empty()) {
        id = _freeFolders.back();
        _freeFolders.pop_back();
    } else {
        id = static_cast<FolderId>(_folders.size());
        _folders.emplace_back();
    }
    // Taken after emplace_back, which may move every Folder; callers must not hold a Folder
    // reference across this call either.
    Folder& folder = _folders[id];
    folder.listedInode = listedInode;
    folder.nameStart = static_cast<std::uint32_t>(_names.size());
    folder.nameLength = static_cast<std::uint16_t>(name.size());
    _names.append(name);
    folder.flags = kInUse | (parent != kNoFolder && isVolumeLabel(name) ? kLabel : 0);
    folder.parent = parent;
    folder.firstChild = kNoFolder;
    folder.nextSibling = kNoFolder;
    folder.watch = -1;
    return id;
}

void WatchedFolderTree::releaseChildren(FolderId folder) {
    for (FolderId child = _folders[folder].firstChild; child != kNoFolder;) {
        const FolderId next = _folders[child].nextSibling;
        releaseSubtree(child);
        child = next;
    }
    _folders[folder].firstChild = kNoFolder;
}

// Does not unlink `top` from its parent or siblings: the caller resets or rebuilds those links.
void WatchedFolderTree::releaseSubtree(FolderId top) {
    std::vector<FolderId> pending{top};
    while (!pending.empty()) {
        const FolderId folder = pending.back();
        pending.pop_back();
        for (FolderId child = _folders[folder].firstChild; child != kNoFolder;
             child = _folders[child].nextSibling)
            pending.push_back(child);
        unwatch(folder);
        Folder& entry = _folders[folder];
        // Tested before the flags are cleared, or _unwatchedCount would go on counting a folder
        // that is gone.
        if (entry.flags & kUnwatched)
            forgetUnwatched();
        _unusedNameBytes += entry.nameLength;
        entry.flags = 0;
        entry.firstChild = kNoFolder;
        ++entry.generation;
        _freeFolders.push_back(folder);
    }
}

bool WatchedFolderTree::isCurrent(FolderRef ref) const {
    const Folder& folder = _folders[ref.folder];
    return (folder.flags & kInUse) && folder.generation == ref.generation;
}

std::string_view WatchedFolderTree::nameOf(FolderId folder) const {
    const Folder& entry = _folders[folder];
    return std::string_view(_names).substr(entry.nameStart, entry.nameLength);
}

// Climbs to the scan folder, whose name is its whole given path, then joins backwards: "c", "b",
// "/r" gives "/r/b/c".
std::string WatchedFolderTree::pathOf(FolderId folder) const {
    std::vector<std::string_view> names;
    for (FolderId up = folder; up != kNoFolder; up = _folders[up].parent)
        names.push_back(nameOf(up));
    std::string path(names.back());
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name)
        path.append("/").append(*name);
    return path;
}

// Moves every name, so views from nameOf() must not be held across it.
void WatchedFolderTree::compactNames() {
    std::string names;
    names.reserve(_names.size() - _unusedNameBytes);
    for (Folder& folder : _folders) {
        if (!(folder.flags & kInUse))
            continue;
        // Read at the old offset before nameStart is overwritten. With a dead 3-byte name first,
        // live names at 3 and 8 move to 0 and 5.
        const std::string_view name =
            std::string_view(_names).substr(folder.nameStart, folder.nameLength);
        folder.nameStart = static_cast<std::uint32_t>(names.size());
        names.append(name);
    }
    _names = std::move(names);
    _unusedNameBytes = 0;
}

}  // namespace lanternmoth
