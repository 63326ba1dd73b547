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
#include "folder_tree.h"

namespace fs = std::filesystem;
using lanternmoth::bench::medianMs;

int main() {
    std::printf("Building a tree of %d folders...\n", lanternmoth::bench::kFolders);
    const std::string root = lanternmoth::bench::buildFolderTree();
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
