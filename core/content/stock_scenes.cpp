/*
 * Builds a list of stock scenes from the bundle's manifest in the constructor, and answers later
 * questions by walking that list from the front. Questions by file name go through find() and can
 * meet any kept asset, while those by display name or text pass over entries that do not end in
 * ".json". Without a manifest the list stays empty, and the look-ups fall back to the file name
 * they were given.
 */
#include "content/stock_scenes.h"

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/scene_identity.h"

namespace lanternmoth {

StockScenes::StockScenes(AssetBundle& bundle) {
    const std::string_view prefix = kStockScenesPrefix;
    std::vector<std::string> keys;
    try {
        keys = bundle.manifestKeys();
    } catch (const std::exception&) {
        return;  // no manifest: no stock scenes
    }
    for (const std::string& key : keys) {
        const std::string_view view = key;
        // A key that is just the prefix would give a scene with an empty file name.
        if (!view.starts_with(prefix) || view.size() == prefix.size())
            continue;
        Scene scene{std::string(view.substr(prefix.size())), view.ends_with(".json"), {}};
        try {
            scene.facts = SceneFacts::of(parseJsonObject(bundle.loadText(key)));
        } catch (const std::exception&) {
            // A failed asset loses only its own facts: its entry is still added below, so find()
            // returns it rather than null.
            scene.facts = SceneFacts::unreadable();
        }
        _scenes.push_back(std::move(scene));
    }
}

// The pointer leads into _scenes, so it must not outlive this object.
const SceneFacts* StockScenes::find(std::string_view fileName) const {
    for (const Scene& scene : _scenes) {
        if (scene.fileName == fileName)
            return &scene.facts;
    }
    return nullptr;
}

std::string StockScenes::getSceneNameFromBundledAsset(std::string_view fileName) const {
    const SceneFacts* facts = find(fileName);
    return facts ? trimmedNameOrFileName(*facts, fileName) : nameWithoutJson(fileName);
}

std::string StockScenes::getTextContentFromFileName(std::string_view fileName) const {
    const SceneFacts* facts = find(fileName);
    if (facts && facts->textCommand.hasText())
        return facts->textCommand.textContent;
    return std::string(fileName);
}

bool StockScenes::isTextAnimation(std::string_view fileName) const {
    const SceneFacts* facts = find(fileName);
    return facts && facts->singleFrameLeadsWithText;
}

bool StockScenes::isTextAnimationByDisplayName(std::string_view displayName) const {
    for (const Scene& scene : _scenes) {
        // The first match settles the answer even when it is no text scene; a later one of the
        // same name is not consulted.
        if (scene.listedAsScene && scene.facts.isNamed(displayName))
            return scene.facts.singleFrameLeadsWithText;
    }
    return false;
}

bool StockScenes::isTextAnimationByTextContent(std::string_view searchText) const {
    for (const Scene& scene : _scenes) {
        if (scene.listedAsScene && scene.facts.hasTextContent(searchText))
            return true;
    }
    return false;
}

}  // namespace lanternmoth
