// Times the device search's folder scan against `find ROOT -type d -iname lanternmoth`
// on the same tree of 100,000 folders, in the same run, and prints both and the ratio.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "device/drive_finder.h"

namespace fs = std::filesystem;

using lanternmoth::bench::medianMs;

namespace {

constexpr int kTopFolders = 100;
constexpr int kFoldersEach = 999;  // 100 + 100 * 999 = 100,000 folders

std::string buildTree() {
    std::string root = (fs::temp_directory_path() / "lanternmoth-scan-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        std::exit(1);
    for (int top = 0; top < kTopFolders; ++top) {
        const std::string topPath = root + "/volume" + std::to_string(top);
        ::mkdir(topPath.c_str(), 0755);
        for (int i = 0; i < kFoldersEach; ++i) {
            // Every third folder one level deeper; a device in every tenth volume.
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

}  // namespace

int main() {
    std::printf("Building a tree of %d folders...\n", kTopFolders * (kFoldersEach + 1));
    const std::string root = buildTree();
    const lanternmoth::DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                                  {root}};
    const std::string findCommand =
        "find '" + root + "' -type d -iname lanternmoth > /dev/null 2>&1";

    // One untimed pass each warms the folder cache for both.
    std::size_t found = lanternmoth::findLanternMothDrives(sources).size();
    if (std::system(findCommand.c_str()) != 0)
        std::fputs("find failed\n", stderr);

    const int runs = 9;
    const double ours =
        medianMs(runs, [&] { found = lanternmoth::findLanternMothDrives(sources).size(); });
    const double theirs = medianMs(runs, [&] { (void)std::system(findCommand.c_str()); });

    std::printf("devices found:         %zu\n", found);
    std::printf("search scan (median):  %.1f ms\n", ours);
    std::printf("find (median):         %.1f ms\n", theirs);
    std::printf("ratio search / find:   %.2f (goal <= 1.2)\n", ours / theirs);

    fs::remove_all(root);
    return 0;
}
