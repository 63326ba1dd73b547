// The side of a device tile on the home screen, from the list area's size and the width
// of the label "LANTERNMOTH" in the tile's title font.
#pragma once

namespace lanternmoth {

// Fills the area up to 560 units, but never narrower than the label plus a margin,
// unless the area itself is narrower.
double deviceTileSide(double areaWidth, double areaHeight, double labelWidth);

}  // namespace lanternmoth
