// The stock scenes of the app's own asset bundle, decoded once on first use.
#pragma once

#include "content/stock_scenes.h"

namespace lanternmoth {

// Safe to call from any thread; the scenes never change while the app runs.
const StockScenes& appStockScenes();

}  // namespace lanternmoth
