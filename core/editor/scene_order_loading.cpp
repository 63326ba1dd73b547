#include "editor/scene_order_loading.h"

#include <algorithm>

#include "content/scene_identity.h"

namespace lanternmoth {

SceneOrder getOrderedSceneFiles(SceneScan& scan) {
    SceneOrder order;
    if (!scan.listed())
        return order;
    const std::vector<std::string>& files = scan.fileNames();
    for (const std::string& entry : scan.showcard()->order()) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i] != entry && sceneBaseName(files[i]) != entry)
                continue;
            order.push_back({storedNameOrBaseName(scan.facts(i), files[i]), files[i]});
        }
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
