// Writing the working scene order into the device's playlist, as the base names of the
// scene files the entries stand for.
#pragma once

#include <string>
#include <vector>

#include "content/atomic_file.h"
#include "content/scene_scan.h"
#include "editor/order_entry.h"

namespace lanternmoth {

// The playlist entries for `order` on the scanned device. An entry whose file is still
// listed is written as that file's base name, or as its whole file name when the base
// name stands for more than one listed file (so a reload shows it once). An entry without
// a listed file is mapped by its name: the base name of the first file showing it, else
// the name without ".json" when it ends so, else the name as it is.
std::vector<std::string> playlistEntriesFor(SceneScan& scan, const SceneOrder& order);

// Rewrites showcard.json with `order`, keeping the scenes folder and the file's other
// members; the file is written once, at the end, atomically. Throws ContentError with
// "Exception: showcard.json not found", "Exception: Scenes directory not found", or
// the reading, listing or writing error's text.
void updateShowcardOrder(const std::string& devicePath, const SceneOrder& order,
                         const FileReplaceSteps& steps = FileReplaceSteps::system(),
                         SceneScan::FileReader reader = {});

}  // namespace lanternmoth
