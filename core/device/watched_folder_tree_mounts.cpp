// Keeping the tree true to the mount table: a mount that comes or goes changes what lies
// below its mount point without a word from the watches.
#include "device/watched_folder_tree.h"

#include <algorithm>

namespace lanternmoth {

namespace {

bool isSameOrBelow(std::string_view path, std::string_view ancestor) {
    if (!path.starts_with(ancestor))
        return false;
    return path.size() == ancestor.size() || ancestor.ends_with('/') ||
           path[ancestor.size()] == '/';
}

}  // namespace

void WatchedFolderTree::setMounts(const std::vector<MountEntry>& mounts) {
    // Any mount point in one table and not in the other changed what lies below it.
    const auto missingFrom = [](const std::vector<MountEntry>& table, const MountEntry& entry) {
        return std::find(table.begin(), table.end(), entry) == table.end();
    };
    for (const MountEntry& entry : _mounts) {
        if (missingFrom(mounts, entry))
            queueCoveredBy(entry.mountPoint);
    }
    for (const MountEntry& entry : mounts) {
        if (missingFrom(_mounts, entry))
            queueCoveredBy(entry.mountPoint);
    }
    _mounts = mounts;
    _devicesChangedElsewhere.clear();
    for (const MountEntry& entry : _mounts) {
        if (isChangedElsewhere(entry.fileSystemType))
            _devicesChangedElsewhere.insert(entry.device);
    }
}

void WatchedFolderTree::queueCoveredBy(const std::string& mountPoint) {
    for (const Root& root : _roots) {
        if (root.folder == kNoFolder)
            continue;
        if (isSameOrBelow(root.canonicalPath, mountPoint)) {
            queue(root.folder, true);
            continue;
        }
        if (!isSameOrBelow(mountPoint, root.canonicalPath))
            continue;
        // Follow the mount point's path down the remembered folders; where it leaves
        // them, the last one reached is listed again.
        FolderId folder = root.folder;
        std::string_view rest = std::string_view(mountPoint).substr(root.canonicalPath.size());
        bool reached = true;
        while (!rest.empty()) {
            while (rest.starts_with('/'))
                rest.remove_prefix(1);
            const std::string_view name = rest.substr(0, rest.find('/'));
            rest.remove_prefix(name.size());
            if (name.empty())
                break;
            FolderId child = _folders[folder].firstChild;
            while (child != kNoFolder && nameOf(child) != name)
                child = _folders[child].nextSibling;
            if (child == kNoFolder) {
                reached = false;
                break;
            }
            folder = child;
        }
        queue(folder, reached);
    }
}

}  // namespace lanternmoth
