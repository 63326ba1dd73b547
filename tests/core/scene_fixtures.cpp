/*
 * Lays out temporary folders for the scene tests: a device with a playlist and scenes, or an asset
 * tree read through a bundle.
 */
#include "scene_fixtures.h"

#include "content/scene_files.h"

namespace lanternmoth::testing {

FixtureDevice::FixtureDevice(const SceneFiles& scenes) {
    dir.write("showcard.json", R"({"scenes":"animations","order":[]})");
    // Made separately, so that the folder exists even when `scenes` is empty.
    dir.makeDir("animations");
    for (const auto& [name, content] : scenes)
        dir.write("animations/" + name, content);
}

FixtureStock::FixtureStock(const SceneFiles& files) {
    for (const auto& [name, content] : files)
        dir.write(std::string("on_device/mk_I/animations/") + name, content);
    bundle = std::make_unique<FolderAssetBundle>(dir.path());
    scenes = std::make_unique<StockScenes>(*bundle);
}

// Follows the order of listSceneFiles(); empty when neither name is listed.
std::string listedFirst(const std::string& devicePath, const std::string& a, const std::string& b) {
    for (const std::string& name : listSceneFiles(devicePath, devicePath + "/animations")) {
        if (name == a || name == b)
            return name;
    }
    return {};
}

}  // namespace lanternmoth::testing
