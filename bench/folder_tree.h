// The folder tree the device search benchmarks work on: 100,000 folders in 100 volumes,
// every third folder one level deeper, a LANTERNMOTH in every tenth volume.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lanternmoth::bench {

inline constexpr int kTopFolders = 100;
inline constexpr int kFoldersEach = 999;  // 100 + 100 * 999 = 100,000 folders
inline constexpr int kFolders = kTopFolders * (kFoldersEach + 1);
inline constexpr int kDevicesInTree = kTopFolders / 10;

// Builds the tree in a new temporary folder and returns its path.
inline std::string buildFolderTree() {
    std::string root =
        (std::filesystem::temp_directory_path() / "lanternmoth-scan-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        std::exit(1);
    for (int top = 0; top < kTopFolders; ++top) {
        const std::string topPath = root + "/volume" + std::to_string(top);
        ::mkdir(topPath.c_str(), 0755);
        for (int i = 0; i < kFoldersEach; ++i) {
            std::string path = topPath + "/f" + std::to_string(i);
            if (i % 3 == 1)
                path = topPath + "/f" + std::to_string(i - 1) + "/g" + std::to_string(i);
            if (i == 500 && top % 10 == 0)
                path = topPath + "/f498/LANTERNMOTH";
            ::mkdir(path.c_str(), 0755);
        }
    }
    return root;
}

}  // namespace lanternmoth::bench
