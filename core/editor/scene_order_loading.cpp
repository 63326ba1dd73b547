/*
 * Matches each playlist entry of a scanned device against the listed files and turns it into the
 * entries the editor shows, and sorts the same listing into a list of names. The functions taking
 * a device path build a scan and pass it to those taking a scan, so loadSceneOrder draws the
 * order, the names and the playlist's bytes from one scan.
 */
#include "editor/scene_order_loading.h"

#include <algorithm>

#include "content/scene_identity.h"
#include "device/device_failure_message.h"
#include "editor/playlist_entry_match.h"

namespace lanternmoth {

SceneOrder getOrderedSceneFiles(SceneScan& scan) {
    SceneOrder order;
    // The code below dereferences the showcard and the "order" member, so it relies on a listed
    // scan.
    if (!scan.listed())
        return order;
    const std::vector<std::string>& files = scan.fileNames();
    const PlaylistEntryMatcher matcher(files);
    const std::vector<std::string>& entries = scan.showcard()->order();
    // The playlist's own values beside their text forms, for entries saved back as stored.
    const auto storedOrder = scan.playlist().find("order");
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::string& entry = entries[e];
        // Texts and stored values run in step: index e is the same entry in both.
        const Json& stored = storedOrder->at(e);
        const PlaylistEntryMatcher::Match match = matcher.match(entry);
        if (match.files.empty()) {
            order.push_back({entry, std::nullopt, stored});
            continue;
        }
        // One entry may stand for several files, so the order can be longer than the playlist.
        for (const std::size_t i : match.files) {
            OrderEntry& shown = order.emplace_back();
            shown.displayName = storedNameOrBaseName(scan.facts(i), files[i]);
            shown.fileName = files[i];
            // Saving can then write the playlist's own spelling back; an exact match is written
            // from its file name instead.
            if (match.ignoringCase)
                shown.playlistValue = stored;
        }
    }
    return order;
}

LoadedOrder loadSceneOrder(SceneScan& scan) {
    LoadedOrder loaded{getOrderedSceneFiles(scan), loadAvailableScenes(scan),
                       scan.playlistText().value_or(""), scan.listed(), {},
                       scan.playlistReplaceable()};
    // With any other status the problem text stays empty, even when playlistRead is false.
    if (scan.status() == SceneScan::Status::PlaylistUnreadable)
        loaded.playlistProblem = deviceFailureMessage(scan.failure(), scan.devicePath());
    return loaded;
}

LoadedOrder loadSceneOrderFromDevice(const std::string& devicePath) {
    SceneScan scan(devicePath);
    return loadSceneOrder(scan);
}

SceneOrder getOrderedSceneFilesFromDevice(const std::string& devicePath) {
    SceneScan scan(devicePath);
    return getOrderedSceneFiles(scan);
}

std::vector<std::string> loadAvailableScenes(const SceneScan& scan) {
    std::vector<std::string> names = scan.fileNames();
    std::sort(names.begin(), names.end());  // byte order: "A.json" < "a.json" < "b.json"
    return names;
}

std::vector<std::string> loadAvailableScenesFromDevice(const std::string& devicePath) {
    return loadAvailableScenes(SceneScan(devicePath));
}

OrderEntry droppedSceneEntry(SceneScan& scan, const StockScenes& stock, std::string_view fileName) {
    if (const SceneFacts* facts = scan.presentFacts(fileName))
        return {storedNameOrBaseName(*facts, fileName), std::string(fileName)};
    return {stock.getSceneNameFromBundledAsset(fileName), std::nullopt};
}

}  // namespace lanternmoth
