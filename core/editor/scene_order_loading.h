// Reading the editor's two lists from a device: the scene order of its playlist, as the
// entries the editor shows, and the file names of its scenes folder. Neither fails: any
// failure gives an empty list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/scene_scan.h"
#include "content/stock_scenes.h"
#include "editor/order_entry.h"

namespace lanternmoth {

// For each playlist entry, every listed file it stands for (base name or whole file
// name equal to the entry), in listing order, shown under its stored "name" or its base
// name. An entry that matches a file only with letter case ignored stands for the first
// such file; one that matches none is kept as a missing entry under its stored text.
SceneOrder getOrderedSceneFiles(SceneScan& scan);
SceneOrder getOrderedSceneFilesFromDevice(const std::string& devicePath);

// What one look at the device gives the editor: the order, the scenes folder's file names
// (sorted), and the playlist's bytes the order was read from, so that a later save can tell
// whether the playlist changed on the device meanwhile. A playlist that could not be read
// counts as empty bytes: one that appears later is a change too.
struct LoadedOrder {
    SceneOrder order;
    std::vector<std::string> availableScenes;
    std::string playlistText;
    // The playlist and its scenes folder were read: an empty order is an empty playlist.
    bool playlistRead = false;
    // Why the playlist cannot be read, in the user's words; empty when it can or is missing.
    std::string playlistProblem;
    // It cannot be read because of what it holds, and a new one may replace it.
    bool playlistReplaceable = false;
};
LoadedOrder loadSceneOrder(SceneScan& scan);
LoadedOrder loadSceneOrderFromDevice(const std::string& devicePath);

// The scenes folder's file names, sorted by character code.
std::vector<std::string> loadAvailableScenes(const SceneScan& scan);
std::vector<std::string> loadAvailableScenesFromDevice(const std::string& devicePath);

// The entry a scene file of the device becomes when dropped into the order: shown as
// loading would show it. Only when the device no longer has the file is it named after
// the stock scene of that file name, and then it stands for no file.
OrderEntry droppedSceneEntry(SceneScan& scan, const StockScenes& stock, std::string_view fileName);

}  // namespace lanternmoth
