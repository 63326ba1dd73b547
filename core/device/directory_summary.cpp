#include "device/directory_summary.h"

namespace lanternmoth {

namespace {

bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

DirectorySummary gatherDirectorySummary(const std::string& root, const TreeWalker& walker) {
    DirectorySummary summary;
    if (!walker.isFolder(root))
        return summary;
    std::vector<std::string> files;
    walker.walk(root, [&](const TreeEntry& entry) {
        switch (entry.kind) {
            case EntryKind::File:
                ++summary.fileCount;
                if (entry.length)
                    summary.usedBytes = summary.usedBytes.value_or(0) + *entry.length;
                files.push_back(toRelative(root, entry.path));
                break;
            case EntryKind::Directory:
                ++summary.directoryCount;
                break;
            case EntryKind::Other:
                break;  // links and special files are neither counted nor followed
        }
    });
    summary.files = std::move(files);
    const std::optional<FileSystemSpace> space = walker.space(root);
    if (space && space->mountPoint) {
        summary.capacityBytes = space->capacityBytes;
        summary.freeBytes = space->availableBytes;
    } else {
        summary.capacityBytes = kDeviceCapacityBytes;
        // A folder on a file system with less room than the figure leaves (a small drive
        // mounted above it) is as full as that file system: writes are refused by it.
        if (space && space->availableBytes < kDeviceCapacityBytes - summary.usedBytes.value_or(0))
            summary.freeBytes = space->availableBytes;
    }
    return summary;
}

std::string toRelative(std::string_view root, std::string_view path) {
    std::string_view base = root;
    if (!base.empty() && isPathSeparator(base.back()))
        base.remove_suffix(1);
    if (!path.starts_with(base))
        return std::string(path);
    std::string_view rest = path.substr(base.size());
    if (!rest.empty() && isPathSeparator(rest.front()))
        rest.remove_prefix(1);
    return std::string(rest);
}

}  // namespace lanternmoth
