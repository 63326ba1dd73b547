// One refresh of the editor from one look at the device: the order and the available
// scenes as loading gives them, and every row's answers, reading the playlist once and
// each scene file at most once.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/scene_scan.h"
#include "content/stock_scenes.h"
#include "editor/editor_answers.h"
#include "editor/scene_order_loading.h"

namespace lanternmoth {

// What every row of the editor shows: each order entry's answer and each available
// file's, in the order asked.
struct RowAnswers {
    std::vector<std::pair<OrderEntry, EntryAnswer>> entries;
    std::vector<std::pair<std::string, AvailableSceneAnswer>> available;
};

RowAnswers answerRows(SceneScan& scan, const StockScenes& stock, const SceneOrder& order,
                      const std::vector<std::string>& availableScenes);

struct EditorRefresh {
    LoadedOrder loaded;
    RowAnswers answers;  // for loaded.order and loaded.availableScenes
    // Each listed scene file's name as an entry standing for it shows it.
    std::vector<std::pair<std::string, std::string>> sceneNames;
};

// Loads the order and the available scenes and answers their rows, all from one scan.
EditorRefresh refreshEditor(const std::string& devicePath, const StockScenes& stock,
                            SceneScan::FileReader reader = {});

}  // namespace lanternmoth
