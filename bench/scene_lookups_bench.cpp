// Answers label, editability and text for every entry of a 400-entry order on a device
// of 400 scene files: once through one scan, once question by question, and next to
// reading every scene file once (in process and with `cat`); then the editor's load and
// save of that order with their counts of file reads. Prints the times and ratios.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

using lanternmoth::bench::medianMs;

namespace {

using lanternmoth::bench::buildDevice;
using lanternmoth::bench::kScenes;

std::vector<std::string> displayNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kScenes; ++i)
        names.push_back("Scene " + std::to_string((i * 7) % kScenes));  // a shuffled order
    return names;
}

}  // namespace

int main() {
    const std::string device = buildDevice();
    FolderAssetBundle bundle(LANTERNMOTH_ASSETS_DIR);
    const StockScenes stock(bundle);
    const std::vector<std::string> order = displayNames();
    std::size_t sink = 0;

    const double scanMs = medianMs(15, [&] {
        SceneScan scan(device);
        SceneLookups lookups(scan, stock);
        for (const std::string& name : order) {
            sink += lookups.getTextContentFromDisplayNameDevice(name).size();  // label
            sink += lookups.isEditableSceneWithDevice(name);
            sink += lookups.getTextContentFromDisplayNameDevice(name).size();  // dialog text
        }
    });
    const double decodeMs = medianMs(15, [&] {
        SceneScan scan(device);
        for (std::size_t i = 0; i < scan.size(); ++i)
            sink += scan.facts(i).decoded();
    });
    const double readOnceMs = medianMs(15, [&] {
        for (const auto& entry : fs::directory_iterator(device + "/animations"))
            sink += readWholeFile(entry.path().string()).size();
    });
    const std::string catCommand = "cat " + device + "/animations/* > /dev/null";
    const double catMs = medianMs(15, [&] { sink += std::system(catCommand.c_str()); });
    const double oneByOneMs = medianMs(1, [&] {
        for (const std::string& name : order) {
            sink += getTextContentFromDisplayNameDevice(name, device).size();
            sink += isEditableSceneWithDevice(name, device, stock);
            sink += getTextContentFromDisplayNameDevice(name, device).size();
        }
    });

    std::printf("%d scene files, %zu order entries (label, editability, text each)\n", kScenes,
                order.size());
    std::printf("  one scan:              %9.2f ms\n", scanMs);
    std::printf("    of which reading and decoding every file: %.2f ms\n", decodeMs);
    std::printf("  question by question:  %9.2f ms  (%.0fx the scan)\n", oneByOneMs,
                oneByOneMs / scanMs);
    std::printf("  read every file once:  %9.2f ms  (scan / read = %.2f)\n", readOnceMs,
                scanMs / readOnceMs);
    std::printf("  cat every file once:   %9.2f ms  (scan / cat = %.2f)\n", catMs, scanMs / catMs);

    // The editor's load and save, counting every file read through the scan.
    std::size_t loadReads = 0;
    SceneOrder loaded;
    const double loadMs = medianMs(15, [&] {
        loadReads = 0;
        SceneScan scan(device, [&](const std::string& path) {
            ++loadReads;
            return readWholeFile(path);
        });
        loaded = getOrderedSceneFiles(scan);
        sink += loadAvailableScenes(scan).size();
    });
    std::size_t saveReads = 0;
    const double saveMs = medianMs(15, [&] {
        saveReads = 0;
        updateShowcardOrder(device, loaded, FileReplaceSteps::system(),
                            [&](const std::string& path) {
                                ++saveReads;
                                return readWholeFile(path);
                            });
    });
    std::printf("editor load (order + available): %7.2f ms, %zu file reads (%zu entries)\n", loadMs,
                loadReads, loaded.size());
    std::printf("editor save:                     %7.2f ms, %zu file reads (incl. fsync)\n", saveMs,
                saveReads);
    std::printf("  (the playlist plus %d scene files is %d reads)\n", kScenes, kScenes + 1);
    fs::remove_all(device);
    return sink == 0;  // keeps the work from being optimised away
}
