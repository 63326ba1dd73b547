#include "editor/scene_order_loading.h"

#include <algorithm>
#include <unordered_map>

#include "content/scene_identity.h"

namespace lanternmoth {

SceneOrder getOrderedSceneFiles(SceneScan& scan) {
    SceneOrder order;
    if (!scan.listed())
        return order;
    // Each file under its whole name and its base name, in listing order, so that a long
    // playlist costs one look-up per entry instead of a pass over the folder.
    const std::vector<std::string>& files = scan.fileNames();
    std::unordered_map<std::string, std::vector<std::size_t>> filesByEntry;
    for (std::size_t i = 0; i < files.size(); ++i) {
        filesByEntry[files[i]].push_back(i);
        if (std::string base = sceneBaseName(files[i]); base != files[i])
            filesByEntry[base].push_back(i);
    }
    for (const std::string& entry : scan.showcard()->order()) {
        const auto matches = filesByEntry.find(entry);
        if (matches == filesByEntry.end())
            continue;
        for (const std::size_t i : matches->second)
            order.push_back({storedNameOrBaseName(scan.facts(i), files[i]), files[i]});
    }
    return order;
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
    if (const auto index = scan.indexOf(fileName)) {
        const SceneFacts& facts = scan.facts(*index);
        if (facts.source != SceneFacts::Source::Gone)
            return {storedNameOrBaseName(facts, fileName), std::string(fileName)};
    }
    return {stock.getSceneNameFromBundledAsset(fileName), std::nullopt};
}

}  // namespace lanternmoth
