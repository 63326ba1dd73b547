/*
 * Picks the larger of two sides, both held within the area's width.
 */
#include "device/tile_layout.h"

#include <algorithm>
#include <cmath>

namespace lanternmoth {

double deviceTileSide(double areaWidth, double areaHeight, double labelWidth) {
    const double available = std::min(areaWidth - 32, areaHeight - 32);
    const double fitted = std::min(available, 560.0);
    // A 300 unit label in a 400 by 300 area gives 364, not the fitted 268.
    const double labelled = std::min(std::ceil(labelWidth + 64), areaWidth - 32);
    return std::max(fitted, labelled);
}

}  // namespace lanternmoth
