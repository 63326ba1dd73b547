/*
 * Answers the editor's rows from a device scan that the caller lends, or that a refresh opens for
 * itself. A refresh loads the order first, since the rows to answer come from it, then lists the
 * scene names from the same scan.
 */
#include "editor/editor_refresh.h"

namespace lanternmoth {

RowAnswers answerRows(SceneScan& scan, const StockScenes& stock, const SceneOrder& order,
                      const std::vector<std::string>& availableScenes) {
    RowAnswers answers;
    // Each answer is stored beside a copy of the entry it belongs to, so two entries of one name
    // stay apart.
    answers.entries.reserve(order.size());
    for (const OrderEntry& entry : order)
        answers.entries.emplace_back(entry, answerEntry(scan, stock, entry));
    answers.available.reserve(availableScenes.size());
    for (const std::string& file : availableScenes)
        answers.available.emplace_back(file, answerAvailableScene(scan, stock, file));
    return answers;
}

EditorRefresh refreshEditor(const std::string& devicePath, const StockScenes& stock,
                            SceneScan::FileReader reader) {
    SceneScan scan(devicePath, std::move(reader));
    EditorRefresh refresh{loadSceneOrder(scan), {}};
    refresh.answers = answerRows(scan, stock, refresh.loaded.order, refresh.loaded.availableScenes);
    // Every file was read for its row's answers already.
    refresh.sceneNames.reserve(scan.size());
    // The index `i` pairs a file name with its facts, so both must come from this scan.
    for (std::size_t i = 0; i < scan.size(); ++i)
        refresh.sceneNames.emplace_back(scan.fileNames()[i],
                                        storedNameOrBaseName(scan.facts(i), scan.fileNames()[i]));
    return refresh;
}

}  // namespace lanternmoth
