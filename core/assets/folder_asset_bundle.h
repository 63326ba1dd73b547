// An asset bundle backed by a folder on disk, keys being paths relative to it.
#pragma once

#include <string>

#include "assets/asset_bundle.h"

namespace lanternmoth {

class FolderAssetBundle : public AssetBundle {
public:
    explicit FolderAssetBundle(std::string root);

    std::vector<std::string> manifestKeys() const override;

protected:
    std::string readAsset(const std::string& key) const override;

private:
    std::string _root;
};

}  // namespace lanternmoth
