/*
 * Builds the scenes in a function-local static, once even when threads race.
 */
#include "stock_scenes_instance.h"

#include "resource_asset_bundle.h"

namespace lanternmoth {

const StockScenes& appStockScenes() {
    static const StockScenes scenes(ResourceAssetBundle::instance());
    return scenes;
}

}  // namespace lanternmoth
