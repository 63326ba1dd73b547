/*
 * Keeps a forest of folders in one vector, where a FolderId is a slot's index and links are
 * indices too. A released slot goes on a free list and its generation grows, so a FolderRef taken
 * earlier no longer matches once the slot is reused. Names are only appended to one string;
 * released ones stay there as counted waste until compactNames rewrites it. Listings come in
 * through reconcileChildren, which releases, adds and relinks children. Adding may move both the
 * slots and the names, so references and name views must not be held across it.
 */
#include "device/remembered_folders.h"

#include <unordered_map>

#include "device/folder_entry.h"

namespace lanternmoth {

// The new folder is not yet in its parent's list of children; reconcileChildren links it. The
// generation stays as the last release left it, which keeps old references to the slot stale. A
// name must be shorter than 65536 bytes to fit its length field.
FolderId RememberedFolders::add(FolderId parent, std::string_view name, std::uint64_t listedInode) {
    FolderId id;
    if (!_freeFolders.empty()) {
        id = _freeFolders.back();
        _freeFolders.pop_back();
    } else {
        id = static_cast<FolderId>(_folders.size());
        _folders.emplace_back();
    }
    Folder& folder = _folders[id];
    folder.listedInode = listedInode;
    folder.nameStart = static_cast<std::uint32_t>(_names.size());
    folder.nameLength = static_cast<std::uint16_t>(name.size());
    _names.append(name);
    // A scan folder is never marked as a label, since its name is a whole path.
    folder.flags = kInUse | (parent != kNoFolder && isVolumeLabel(name) ? kLabel : 0);
    folder.parent = parent;
    folder.firstChild = kNoFolder;
    folder.nextSibling = kNoFolder;
    folder.watch = -1;
    return id;
}

void RememberedFolders::releaseChildren(FolderId folder) {
    for (FolderId child = _folders[folder].firstChild; child != kNoFolder;) {
        const FolderId next = _folders[child].nextSibling;
        releaseSubtree(child);
        child = next;
    }
    _folders[folder].firstChild = kNoFolder;
}

// Works from a list of its own instead of recursing, so a deep tree cannot exhaust the stack. A
// folder is released before those below it. The parent's links to `top` are left alone, so the
// caller must reset or rebuild them.
void RememberedFolders::releaseSubtree(FolderId top) {
    std::vector<FolderId> pending{top};
    while (!pending.empty()) {
        const FolderId folder = pending.back();
        pending.pop_back();
        for (FolderId child = _folders[folder].firstChild; child != kNoFolder;
             child = _folders[child].nextSibling)
            pending.push_back(child);
        // Called while the slot still holds its name, flags and watch, which the lines after it
        // give up.
        _onRelease(folder);
        Folder& entry = _folders[folder];
        _unusedNameBytes += entry.nameLength;
        entry.flags = 0;
        entry.firstChild = kNoFolder;
        // A reference holding generation 0 fails isCurrent from here on, even when the slot is in
        // use again with generation 1.
        ++entry.generation;
        _freeFolders.push_back(folder);
    }
}

// Matches old children to the listing by name, releases the unmatched, adds the new and then
// rebuilds the sibling chain. With a (inode 1), b (2) and c (3) before and a (1), c (9) and d (4)
// listed, a stays with all below it, b and the old c go, and c and d are added.
bool RememberedFolders::reconcileChildren(FolderId folder, const std::vector<ListedFolder>& listed,
                                          std::vector<FolderId>& added) {
    std::vector<FolderId> before;
    for (FolderId child = _folders[folder].firstChild; child != kNoFolder;
         child = _folders[child].nextSibling)
        before.push_back(child);

    std::vector<FolderId> kept(listed.size(), kNoFolder);
    std::vector<bool> stays(before.size(), false);
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < before.size(); ++i)
        position.emplace(nameOf(before[i]), i);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto found = position.find(listed[i].name);
        // The same name with another inode is a different folder put in the old one's place, so
        // what was remembered below it no longer holds.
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
            // Releasing before adding lets the new children take the slots just freed.
            releaseSubtree(before[i]);
            changed = true;
        }
    }
    std::vector<FolderId> order;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (kept[i] == kNoFolder) {
            kept[i] = add(folder, listed[i].name, listed[i].inode);
            added.push_back(kept[i]);
            changed = true;
        }
        order.push_back(kept[i]);
    }
    // Taken only after the last add: a growing _folders would leave this pointer dangling.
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
    return changed;
}

// Leading, doubled and trailing slashes are skipped, and an empty path gives `folder` itself with
// true. If "usb" is remembered but nothing below it, "/usb/x" gives the folder of "usb" and false.
std::pair<FolderId, bool> RememberedFolders::follow(FolderId folder, std::string_view path) const {
    while (!path.empty()) {
        while (path.starts_with('/'))
            path.remove_prefix(1);
        const std::string_view name = path.substr(0, path.find('/'));
        path.remove_prefix(name.size());
        if (name.empty())
            break;
        FolderId child = _folders[folder].firstChild;
        while (child != kNoFolder && nameOf(child) != name)
            child = _folders[child].nextSibling;
        if (child == kNoFolder)
            return {folder, false};
        folder = child;
    }
    return {folder, true};
}

// Looking up an old reference stays within bounds because _folders never shrinks.
bool RememberedFolders::isCurrent(FolderRef ref) const {
    const Folder& folder = _folders[ref.folder];
    return (folder.flags & kInUse) && folder.generation == ref.generation;
}

// The view points into _names and holds only until the next add or compactNames.
std::string_view RememberedFolders::nameOf(FolderId folder) const {
    const Folder& entry = _folders[folder];
    return std::string_view(_names).substr(entry.nameStart, entry.nameLength);
}

// Climbs to the scan folder and joins the names in reverse: "x", "usb", "/media" become
// "/media/usb/x". `folder` must not be kNoFolder, as there would be no name to start from.
std::string RememberedFolders::pathOf(FolderId folder) const {
    std::vector<std::string_view> names;
    for (FolderId up = folder; up != kNoFolder; up = _folders[up].parent)
        names.push_back(nameOf(up));
    std::string path(names.back());
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name)
        path.append("/").append(*name);
    return path;
}

std::size_t RememberedFolders::depthOf(FolderId folder) const {
    std::size_t depth = 0;
    for (FolderId up = _folders[folder].parent; up != kNoFolder; up = _folders[up].parent)
        ++depth;
    return depth;
}

void RememberedFolders::compactNames() {
    // Both limits must be passed: of 3 MiB of names, 1.2 MiB unused is left alone, 1.6 MiB is
    // cleared out.
    if (_unusedNameBytes <= (1u << 20) || _unusedNameBytes * 2 <= _names.size())
        return;
    std::string names;
    names.reserve(_names.size() - _unusedNameBytes);
    // Only name positions change; folder ids, links and generations stay valid. Slots not in use
    // are passed over, since add gives them a new position.
    for (Folder& folder : _folders) {
        if (!(folder.flags & kInUse))
            continue;
        const std::string_view name =
            std::string_view(_names).substr(folder.nameStart, folder.nameLength);
        folder.nameStart = static_cast<std::uint32_t>(names.size());
        names.append(name);
    }
    _names = std::move(names);
    _unusedNameBytes = 0;
}

std::size_t RememberedFolders::memoryBytes() const {
    return _folders.capacity() * sizeof(Folder) + _freeFolders.capacity() * sizeof(FolderId) +
           _names.capacity();
}

}  // namespace lanternmoth
