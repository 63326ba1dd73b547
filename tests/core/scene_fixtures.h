// Small fixture devices and stock-scene folders for the scene lookup and update tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/folder_asset_bundle.h"
#include "content/stock_scenes.h"
#include "fake_device.h"

namespace lanternmoth::testing {

using SceneFiles = std::vector<std::pair<std::string, std::string>>;

// A device folder with a playlist and the given scene files in its "animations" folder.
struct FixtureDevice {
    TempDir dir;

    explicit FixtureDevice(const SceneFiles& scenes);
    const std::string& path() const { return dir.path(); }
    std::string scene(const std::string& fileName) const {
        return dir / ("animations/" + fileName);
    }
};

// Stock scenes read from a temporary asset folder holding the given files.
struct FixtureStock {
    TempDir dir;
    std::unique_ptr<FolderAssetBundle> bundle;
    std::unique_ptr<StockScenes> scenes;

    explicit FixtureStock(const SceneFiles& files);
};

// Of two file names, the one the scenes folder lists first.
std::string listedFirst(const std::string& devicePath, const std::string& a, const std::string& b);

}  // namespace lanternmoth::testing
