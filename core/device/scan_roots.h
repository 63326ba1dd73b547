// The scan folders of a watched tree: whether each one is still the folder it was, which
// remembered folders a mount point falls on, and what a complete walk of them would find.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/remembered_folders.h"

namespace lanternmoth {

class ScanRoots {
public:
    // `folders` must outlive this.
    ScanRoots(std::vector<std::string> paths, RememberedFolders& folders);

    // Lets go of the scan folders that went or are another folder now, and remembers those
    // that are there and were not: their folders are appended to `added`, to be walked.
    // Gives how many times that changed what a walk finds.
    std::size_t check(std::vector<FolderId>& added);
    // The remembered scan folders, in order.
    std::vector<FolderId> folders() const;
    // The folders a mount at `mountPoint`, come or gone, changed: each with whether
    // everything below it is to be walked afresh (else it is listed again).
    std::vector<std::pair<FolderId, bool>> coveredBy(std::string_view mountPoint) const;

    // Appends the LanternMoth folders as a complete walk of the scan folders in order
    // would find them.
    void appendFound(std::vector<std::string>& found) const;

private:
    struct Root {
        std::string path;  // as given: found paths start with it
        std::string canonicalPath;
        FolderId folder = kNoFolder;
        dev_t device = 0;
        ino_t inode = 0;
    };

    bool appendBelow(FolderId folder, std::string& path, std::vector<std::string>& found) const;

    RememberedFolders& _folders;
    std::vector<Root> _roots;
};

}  // namespace lanternmoth
