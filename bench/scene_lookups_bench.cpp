// Answers label, editability and text for every entry of an N-entry order on a device of N
// scene files: through one scan, next to reading and decoding every scene file once, to
// reading every file once (in process and with `cat`); then the editor's load and save of
// that order with their counts of file reads. `bench_scene_lookups [N...]` (default: 100,
// 400, 1600 and 6400) prints one block per N and a table of all of them at the end.
// Figures are medians, wall time with CPU time (user + system, `cat` included) beside it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/folder_asset_bundle.h"
#include "bench_device.h"
#include "bench_timing.h"
#include "content/json_file.h"
#include "content/scene_lookups.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"

namespace fs = std::filesystem;
using namespace lanternmoth;
using lanternmoth::bench::Cost;
using lanternmoth::bench::medianCost;

namespace {

std::size_t sink = 0;  // keeps the work from being optimised away

std::vector<std::string> displayNames(int scenes) {
    std::vector<std::string> names;
    for (int i = 0; i < scenes; ++i)  // a shuffled order (7 is prime to every size used)
        names.push_back("Scene " + std::to_string((i * 7) % scenes));
    return names;
}

struct Figures {
    int scenes = 0;
    Cost scan, decode, readOnce, cat, load, save;
    std::size_t loadReads = 0, saveReads = 0;
};

Figures measure(int scenes, const StockScenes& stock) {
    const std::string device = lanternmoth::bench::buildDevice(scenes);
    const std::vector<std::string> order = displayNames(scenes);
    const int runs = scenes > 1600 ? 7 : 15;
    Figures f;
    f.scenes = scenes;

    f.scan = medianCost(runs, [&] {
        SceneScan scan(device);
        SceneLookups lookups(scan, stock);
        for (const std::string& name : order) {
            sink += lookups.getTextContentFromDisplayNameDevice(name).size();  // label
            sink += lookups.isEditableSceneWithDevice(name);
            sink += lookups.getTextContentFromDisplayNameDevice(name).size();  // dialog text
        }
    });
    f.decode = medianCost(runs, [&] {
        SceneScan scan(device);
        for (std::size_t i = 0; i < scan.size(); ++i)
            sink += scan.facts(i).decoded();
    });
    f.readOnce = medianCost(runs, [&] {
        for (const auto& entry : fs::directory_iterator(device + "/animations"))
            sink += readWholeFile(entry.path().string()).size();
    });
    const std::string catCommand = "cat " + device + "/animations/* > /dev/null";
    f.cat = medianCost(runs, [&] { sink += std::system(catCommand.c_str()); });

    // The editor's load and save, counting every file read through the scan.
    SceneOrder loaded;
    f.load = medianCost(runs, [&] {
        f.loadReads = 0;
        SceneScan scan(device, [&](const std::string& path) {
            ++f.loadReads;
            return readWholeFile(path);
        });
        loaded = getOrderedSceneFiles(scan);
        sink += loadAvailableScenes(scan).size();
    });
    f.save = medianCost(runs, [&] {
        f.saveReads = 0;
        updateShowcardOrder(device, loaded, FileReplaceSteps::system(),
                            [&](const std::string& path) {
                                ++f.saveReads;
                                return readWholeFile(path);
                            });
    });

    std::printf("%d scene files, %zu order entries (label, editability, text each)\n", scenes,
                order.size());
    std::printf("  one scan:                 %8.2f ms (%.2f ms CPU)\n", f.scan.wallMs,
                f.scan.cpuMs);
    std::printf("  read and decode each file:%8.2f ms (%.2f ms CPU)\n", f.decode.wallMs,
                f.decode.cpuMs);
    std::printf("  read every file once:     %8.2f ms (%.2f ms CPU)\n", f.readOnce.wallMs,
                f.readOnce.cpuMs);
    std::printf("  cat every file once:      %8.2f ms (%.2f ms CPU)\n", f.cat.wallMs, f.cat.cpuMs);
    if (scenes <= 400) {
        // Each question through a scan of its own: quadratic, so only for small devices.
        const Cost oneByOne = medianCost(1, [&] {
            for (const std::string& name : order) {
                sink += getTextContentFromDisplayNameDevice(name, device).size();
                sink += isEditableSceneWithDevice(name, device, stock);
                sink += getTextContentFromDisplayNameDevice(name, device).size();
            }
        });
        std::printf("  question by question:     %8.2f ms (%.0fx the scan)\n", oneByOne.wallMs,
                    oneByOne.wallMs / f.scan.wallMs);
    }
    std::printf("  editor load (order + available): %7.2f ms, %zu file reads (%zu entries)\n",
                f.load.wallMs, f.loadReads, loaded.size());
    std::printf("  editor save:                     %7.2f ms, %zu file reads (incl. fsync)\n",
                f.save.wallMs, f.saveReads);
    std::printf("  (the playlist plus %d scene files is %d reads)\n", scenes, scenes + 1);
    fs::remove_all(device);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    FolderAssetBundle bundle(LANTERNMOTH_ASSETS_DIR);
    const StockScenes stock(bundle);
    std::vector<Figures> all;
    for (const int scenes : lanternmoth::bench::deviceSizesFrom(argc, argv))
        all.push_back(measure(scenes, stock));

    std::printf("\nmedian wall ms (CPU ms)\n");
    std::printf("%6s | %17s | %17s | %13s | %15s | %15s | %15s | %8s | %11s\n", "N", "one scan",
                "read+decode", "scan-decode", "editor save", "read once", "cat", "scan/cat",
                "decode/read");
    for (const Figures& f : all) {
        std::printf(
            "%6d | %7.2f (%7.2f) | %7.2f (%7.2f) | %13.2f | %6.2f (%6.2f) | %6.2f (%6.2f) | "
            "%6.2f (%6.2f) | %8.2f | %11.2f\n",
            f.scenes, f.scan.wallMs, f.scan.cpuMs, f.decode.wallMs, f.decode.cpuMs,
            f.scan.wallMs - f.decode.wallMs, f.save.wallMs, f.save.cpuMs, f.readOnce.wallMs,
            f.readOnce.cpuMs, f.cat.wallMs, f.cat.cpuMs, f.scan.wallMs / f.cat.wallMs,
            f.decode.wallMs / f.readOnce.wallMs);
    }
    return sink == 0;
}
