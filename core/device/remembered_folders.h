// The folders a watched tree remembers below its scan folders, as their listings last gave
// them: slots that are reused, names kept end to end, and links to parent, children and siblings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/folder_stamp.h"
#include "device/watch_index.h"

namespace lanternmoth {

// A remembered folder, unless its slot was given up meanwhile.
struct FolderRef {
    FolderId folder;
    std::uint32_t generation;
};

class RememberedFolders {
public:
    enum Flag : std::uint8_t {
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
    // A child folder as its parent's listing gives it.
    struct ListedFolder {
        std::string name;
        std::uint64_t inode;
    };

    // `onRelease` hears of every folder just before its slot is given up, so that whatever
    // the folder holds (a watch) can go with it.
    explicit RememberedFolders(std::function<void(FolderId)> onRelease)
        : _onRelease(std::move(onRelease)) {}

    Folder& operator[](FolderId folder) { return _folders[folder]; }
    const Folder& operator[](FolderId folder) const { return _folders[folder]; }

    // A folder with no children yet; a scan folder has no parent and its path as name.
    FolderId add(FolderId parent, std::string_view name, std::uint64_t listedInode);
    void releaseChildren(FolderId folder);
    void releaseSubtree(FolderId folder);
    // Makes the folder's children those listed, in the listing's order. A child stays when
    // its name and its folder are both unchanged; the others go with everything below them,
    // and the new ones are appended to `added` in order. True when the children changed.
    bool reconcileChildren(FolderId folder, const std::vector<ListedFolder>& listed,
                           std::vector<FolderId>& added);
    // Follows `path` (relative, '/' between names) down from `folder`: the deepest folder
    // reached, and whether the whole path was.
    std::pair<FolderId, bool> follow(FolderId folder, std::string_view path) const;

    FolderRef refTo(FolderId folder) const { return {folder, _folders[folder].generation}; }
    bool isCurrent(FolderRef ref) const;
    std::string_view nameOf(FolderId folder) const;
    std::string pathOf(FolderId folder) const;
    std::size_t depthOf(FolderId folder) const;

    // Gives back the room of the names of slots given up, once that is over a megabyte and
    // most of the names, so that the copying pays for itself.
    void compactNames();

    std::size_t count() const { return _folders.size() - _freeFolders.size(); }
    std::size_t memoryBytes() const;

private:
    std::function<void(FolderId)> _onRelease;
    std::vector<Folder> _folders;
    std::vector<FolderId> _freeFolders;
    std::string _names;  // every folder's name, end to end
    std::size_t _unusedNameBytes = 0;
};

}  // namespace lanternmoth
