// The asset bundle compiled into the app as Qt resources (":/<key>").
#pragma once

#include "assets/asset_bundle.h"

namespace lanternmoth {

class ResourceAssetBundle : public AssetBundle {
public:
    std::vector<std::string> manifestKeys() const override;

    // The one bundle of the running app.
    static ResourceAssetBundle& instance();

protected:
    std::string readAsset(const std::string& key) const override;
};

}  // namespace lanternmoth
