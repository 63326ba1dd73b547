/*
 * Serves asset texts from a cache filled on first use, its mutex guarding the map but not the
 * read, and picks stock scenes out of the manifest.
 */
#include "assets/asset_bundle.h"

#include <string_view>

namespace lanternmoth {

std::string AssetBundle::loadText(const std::string& key) {
    {
        std::lock_guard lock(_mutex);
        if (const auto it = _loaded.find(key); it != _loaded.end())
            return it->second;
    }
    // Read outside the lock; two first loads of one key just read it twice.
    std::string text = readAsset(key);
    std::lock_guard lock(_mutex);
    // If another thread stored the key first, emplace keeps that text and this returns a copy of
    // it.
    return _loaded.emplace(key, std::move(text)).first->second;
}

std::vector<std::string> stockSceneFileNames(const AssetBundle& bundle) {
    const std::string_view prefix = kStockScenesPrefix;
    std::vector<std::string> names;
    for (const std::string& key : bundle.manifestKeys()) {
        const std::string_view view = key;
        if (view.starts_with(prefix) && view.ends_with(".json")) {
            names.emplace_back(view.substr(prefix.size()));
        }
    }
    return names;
}

}  // namespace lanternmoth
