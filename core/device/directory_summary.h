// The summary of a device's folder tree that its screen gathers when it opens: counts,
// the bytes its files take, the capacity figure and the files' paths relative to the root.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanternmoth {

// The gadget's drive size, the capacity of a device that is a plain folder: the file
// system holding such a folder is the computer's own and says nothing about the gadget.
inline constexpr std::int64_t kDeviceCapacityBytes = 1944 * 1024;

struct DirectorySummary {
    std::int64_t fileCount = 0;
    std::int64_t directoryCount = 0;  // the root itself not counted
    // Absent until some file's length was added: an empty tree has no figure, not 0.
    std::optional<std::int64_t> usedBytes;
    // Set once a walk has completed; absent when the root is no folder. The file system's
    // size when the root is a mount point, else kDeviceCapacityBytes.
    std::optional<std::int64_t> capacityBytes;
    // The bytes the file system has free for the user, when the root is a mount point, or
    // when a plain folder's file system has less room than its fixed capacity leaves.
    std::optional<std::int64_t> freeBytes;
    std::vector<std::string> files;  // relative to the root, in walk order
};

enum class EntryKind { File, Directory, Other };

// One entry met by a walk. `length` is a regular file's length, absent when it could not
// be read.
struct TreeEntry {
    std::string_view path;
    EntryKind kind;
    std::optional<std::int64_t> length;
};

// The size of the file system holding a folder, the bytes it has free for the user, and
// whether the folder is where that file system is mounted.
struct FileSystemSpace {
    std::int64_t capacityBytes = 0;
    std::int64_t availableBytes = 0;
    bool mountPoint = false;
};

// How a summary reaches the file system. The real one lists folders without following
// links; tests pass their own to make a walk fail part-way.
class TreeWalker {
public:
    virtual ~TreeWalker() = default;

    // Whether `root` is an existing folder (following a link at the root itself). A file
    // or nothing at that path is no folder; throws when the question cannot be answered.
    virtual bool isFolder(const std::string& root) const = 0;

    // Calls `visit` for every entry below `root`, one at a time in the file system's
    // order, descending into folders but not into links. Throws when a folder cannot be
    // listed (the walk ends there) and when, at the end, `root` is no longer the folder
    // the walk started from (the device went away meanwhile). A folder below the root
    // removed between its listing and its walk is passed over.
    virtual void walk(const std::string& root,
                      const std::function<void(const TreeEntry&)>& visit) const = 0;
    // The space of the file system holding `root`; nothing when it cannot tell.
    virtual std::optional<FileSystemSpace> space(const std::string& root) const {
        (void)root;
        return std::nullopt;
    }
};

const TreeWalker& systemTreeWalker();

// Walks the tree below `root` once. A root that is no folder yields the start values;
// a walk that fails throws its error and yields nothing.
DirectorySummary gatherDirectorySummary(const std::string& root,
                                        const TreeWalker& walker = systemTreeWalker());

// `path` relative to `root`: the text after the root and the one separator ("/" or "\")
// that follows it. A root's own trailing separator is ignored; a path outside the root
// comes back unchanged, the root itself as "". Inner separators are kept as they are.
std::string toRelative(std::string_view root, std::string_view path);

}  // namespace lanternmoth
