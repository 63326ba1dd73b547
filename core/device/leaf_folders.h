// Tells, from its link count, that an open folder holds no folders, so that a walk that
// looks only for folders need not read it. A folder's link count is two plus its
// subfolders on the file systems that keep it so (a walk's tree is mostly such leaves),
// but not on all: elsewhere the count is 1 or whatever a driver reports, and the folder
// is read as any other.
#pragma once

#include <sys/types.h>

#include <unordered_map>

namespace lanternmoth {

class LeafFolders {
public:
    // True only when the folder surely holds no folder now. A folder watched before this
    // is asked stays right: a folder made in it afterwards is news from its watch.
    bool holdsNoFolders(int folderFd);
    // Mounts came or went: a device number may now stand for another file system.
    void forgetFileSystems() { _countsSubfolders.clear(); }

private:
    bool countsSubfolders(dev_t device, int folderFd);

    std::unordered_map<dev_t, bool> _countsSubfolders;  // asked once per file system
};

}  // namespace lanternmoth
