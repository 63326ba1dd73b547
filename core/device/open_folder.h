// A folder listing (opendir, fdopendir) that closes itself.
#pragma once

#include <dirent.h>

#include <memory>

namespace lanternmoth {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

}  // namespace lanternmoth
