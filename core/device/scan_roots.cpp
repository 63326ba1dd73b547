/*
 * Ties each scan path to a root in the remembered folders and notices when another folder has
 * taken its place. check compares device and inode numbers, releases the old root and adds a new
 * one without children, which the caller has to walk. Mount points are matched against the
 * canonical path, while found paths are built from the path as given. The other methods pass over
 * scan folders that have no root at present.
 */
#include "device/scan_roots.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace lanternmoth {

namespace {

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    // A path that cannot be resolved is used as given.
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool isSameOrBelow(std::string_view path, std::string_view ancestor) {
    if (!path.starts_with(ancestor))
        return false;
    // The character after the shared part decides: "/media2" starts with "/media" but goes on with
    // "2", so it is not below it. An ancestor ending in a slash, such as "/", has already passed
    // that border.
    return path.size() == ancestor.size() || ancestor.ends_with('/') ||
           path[ancestor.size()] == '/';
}

}  // namespace

// Nothing is looked up here: each root stays without a folder until check runs.
ScanRoots::ScanRoots(std::vector<std::string> paths, RememberedFolders& folders)
    : _folders(folders) {
    for (std::string& path : paths) {
        Root entry;
        entry.path = std::move(path);
        _roots.push_back(std::move(entry));
    }
}

std::size_t ScanRoots::check(std::vector<FolderId>& added) {
    std::size_t changes = 0;
    for (Root& root : _roots) {
        struct stat info {};
        const bool isFolder = ::stat(root.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        // Both numbers are needed, as inode numbers are unique only within one device. A drive
        // mounted on the path changes the device, so the root is replaced.
        if (root.folder != kNoFolder && isFolder && info.st_dev == root.device &&
            info.st_ino == root.inode)
            continue;  // the same folder as before
        if (root.folder != kNoFolder) {
            _folders.releaseSubtree(root.folder);
            root.folder = kNoFolder;
            // A replaced folder counts twice, once for going and once for coming; one that is
            // missing now counts once.
            ++changes;
        }
        if (!isFolder)
            continue;  // missing or not a folder: passed over
        // The whole path serves as the name, which pathOf relies on. The inode is 0 because no
        // parent's listing gave one.
        root.folder = _folders.add(kNoFolder, root.path, 0);
        root.device = info.st_dev;
        root.inode = info.st_ino;
        root.canonicalPath = canonical(root.path);
        added.push_back(root.folder);
        ++changes;
    }
    return changes;
}

std::vector<FolderId> ScanRoots::folders() const {
    std::vector<FolderId> folders;
    for (const Root& root : _roots) {
        if (root.folder != kNoFolder)
            folders.push_back(root.folder);
    }
    return folders;
}

std::vector<std::pair<FolderId, bool>> ScanRoots::coveredBy(std::string_view mountPoint) const {
    std::vector<std::pair<FolderId, bool>> covered;
    for (const Root& root : _roots) {
        if (root.folder == kNoFolder)
            continue;
        // A mount at "/media/a" covers the scan folder "/media/a/b" entirely, hence true. For the
        // scan folder "/media" the code below follows "/a" down from it instead.
        if (isSameOrBelow(root.canonicalPath, mountPoint)) {
            covered.emplace_back(root.folder, true);
            continue;
        }
        if (!isSameOrBelow(mountPoint, root.canonicalPath))
            continue;
        // Where the mount point's path leaves the remembered folders, the last one reached
        // is listed again.
        covered.push_back(
            _folders.follow(root.folder, mountPoint.substr(root.canonicalPath.size())));
    }
    return covered;
}

void ScanRoots::appendFound(std::vector<std::string>& found) const {
    for (const Root& root : _roots) {
        if (root.folder == kNoFolder)
            continue;
        std::string path = root.path;
        if (!appendBelow(root.folder, path, found))
            return;  // a folder that cannot be listed ends the walk
    }
}

// Goes depth first, a folder before those below it. `path` is one buffer for the whole walk, cut
// back to its old length after each child; after a failure it stays long, and the caller drops it.
bool ScanRoots::appendBelow(FolderId folder, std::string& path,
                            std::vector<std::string>& found) const {
    for (FolderId child = _folders[folder].firstChild; child != kNoFolder;
         child = _folders[child].nextSibling) {
        const std::size_t length = path.size();
        path.append("/").append(_folders.nameOf(child));
        if (_folders[child].flags & RememberedFolders::kLabel)
            found.push_back(path);
        if (!appendBelow(child, path, found))
            return false;
        path.resize(length);
    }
    // Tested after the children, so what was listed before the failure is still found. False then
    // passes up through each level and also keeps later scan folders from being walked.
    return !(_folders[folder].flags & RememberedFolders::kFailed);
}

}  // namespace lanternmoth
