#include "device/leaf_folders.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace lanternmoth {

namespace {

// The file systems whose folders count their subfolders in their links, each new one
// adding one: a folder with two links (its name and its own ".") holds none. Others are
// left out on purpose: some give every folder one link, some a count of their own, and a
// file system served by a program reports whatever that program says.
bool keepsSubfolderLinks(const struct statfs& fileSystem) {
    switch (static_cast<unsigned long>(fileSystem.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
        case TMPFS_MAGIC:
        case XFS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool LeafFolders::holdsNoFolders(int folderFd) {
    struct stat info {};
    if (::fstat(folderFd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_nlink != 2)
        return false;
    return countsSubfolders(info.st_dev, folderFd);
}

bool LeafFolders::countsSubfolders(dev_t device, int folderFd) {
    const auto known = _countsSubfolders.find(device);
    if (known != _countsSubfolders.end())
        return known->second;
    struct statfs fileSystem {};
    if (::fstatfs(folderFd, &fileSystem) != 0)
        return false;  // asked again next time
    const bool counts = keepsSubfolderLinks(fileSystem);
    _countsSubfolders.emplace(device, counts);
    return counts;
}

}  // namespace lanternmoth
