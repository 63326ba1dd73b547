// The app's own read-only assets (stock scenes, the gadget's picture), addressed by keys
// such as "on_device/mk_I/animations/greeting.json". Text is kept after its first load.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lanternmoth {

inline constexpr const char* kStockScenesPrefix = "on_device/mk_I/animations/";

class AssetBundle {
public:
    virtual ~AssetBundle() = default;

    // The asset's text; throws ContentError when there is no asset under that key.
    // Safe to call from several threads at once.
    std::string loadText(const std::string& key);

    // Every key of the bundle, sorted by byte order.
    virtual std::vector<std::string> manifestKeys() const = 0;

protected:
    // Reads the asset from where the bundle keeps it; throws ContentError when missing.
    virtual std::string readAsset(const std::string& key) const = 0;

private:
    std::mutex _mutex;
    std::map<std::string, std::string> _loaded;
};

// The file names of the stock scenes: manifest keys under the stock-scene folder that
// end in ".json", without that folder.
std::vector<std::string> stockSceneFileNames(const AssetBundle& bundle);

}  // namespace lanternmoth
