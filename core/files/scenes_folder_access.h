// The scenes folder the scene file actions write in: found through the device's scan, opened
// once below its root for the whole operation, and the names it holds. For those actions only.
#pragma once

#include <string>

#include "content/device_names.h"
#include "content/device_root.h"
#include "content/pinned_file.h"
#include "content/scene_scan.h"

namespace lanternmoth {

// The scenes folder a write may go into: listed, or named by a playlist that cannot be
// read (a new playlist is made from its scenes). Throws ContentError when there is none.
const std::string& scenesFolderOf(const SceneScan& scan);

// The path of the scene file `fileName` in `folder`, for messages; throws ContentError
// "Cannot write file <path>: Invalid argument" for a name no path can be made of.
std::string scenePathIn(const std::string& folder, const std::string& fileName);

// The scenes folder of the scan, opened below the device's root once for the whole
// operation; its files are then reached by name in it, never by path.
DeviceFolder openScenesFolder(const DeviceRoot& root, const SceneScan& scan);

// Every name of the folder, whatever bears it: a new file's name must be free of folders,
// links and every other entry the listing of scene files passes over too, or putting it in
// place finds the name taken ("File exists").
void takeEveryEntryOf(const PinnedFolder& folder, TakenNames& taken);

}  // namespace lanternmoth
