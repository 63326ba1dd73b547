// The stock scenes of the asset bundle, decoded once per run: the bundle never changes
// while the app runs, so their facts can be kept. Answers the stock-scene lookups and
// tests. Immutable once built, so one instance can serve every thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_bundle.h"
#include "content/scene_facts.h"

namespace lanternmoth {

class StockScenes {
public:
    // Loads and decodes every asset under the stock-scene folder. Never throws: an asset
    // that cannot be loaded or decoded is kept as an unreadable scene.
    explicit StockScenes(AssetBundle& bundle);
    // No stock scenes at all: for questions about the device alone.
    StockScenes() = default;

    // The display name of the stock scene with that file name: its "name" trimmed when
    // that leaves something, else the file name without ".json" (also when no such
    // scene exists, so a display name passed in comes back unchanged).
    std::string getSceneNameFromBundledAsset(std::string_view fileName) const;
    // Its text content, else the file name unchanged.
    std::string getTextContentFromFileName(std::string_view fileName) const;
    // One frame, whose first command is a list beginning with "text".
    bool isTextAnimation(std::string_view fileName) const;
    // The first stock scene (manifest order) whose "name" is `displayName` decides, by
    // isTextAnimation.
    bool isTextAnimationByDisplayName(std::string_view displayName) const;
    // Some stock scene's text content is `searchText`.
    bool isTextAnimationByTextContent(std::string_view searchText) const;

    struct Scene {
        std::string fileName;  // the asset key without the stock-scene folder
        bool listedAsScene;    // ends in ".json": enumerated by the by-name and by-text tests
        SceneFacts facts;
    };
    const std::vector<Scene>& scenes() const { return _scenes; }

private:
    const SceneFacts* find(std::string_view fileName) const;

    std::vector<Scene> _scenes;  // manifest order
};

}  // namespace lanternmoth
