// Where each entry of the working order goes when many move at once: a selection taken to
// one place or moved a step up or down, and the order sorted or reversed. Each answer is
// the new order as positions of the old one (`arrangement[i]` is the old position of the
// entry that ends at i), so the editor makes any of them one step of its history.
#pragma once

#include <string>
#include <vector>

namespace lanternmoth {

using Arrangement = std::vector<int>;

// The entries at `chosen` (positions, in any order; those outside the order are left out)
// taken out and put back together, in their order, at `to`, which counts positions before
// they are taken out (as a drag reports it: the gap above entry `to`).
Arrangement chosenMovedTo(int size, const std::vector<int>& chosen, int to);

// Each chosen entry one place up (`step` -1) or down (+1), past the entry beside it; one
// already at that end of the order stays, and so does every chosen entry it blocks.
Arrangement chosenMovedBy(int size, const std::vector<int>& chosen, int step);

// Sorted by `keys` (one per entry), ignoring letter case and reading runs of digits as
// numbers ("Scene 2" before "Scene 10"); entries of equal keys keep their order.
Arrangement sortedByKeys(const std::vector<std::string>& keys);

// Sorted by rank (one per entry, lower first); entries of equal rank keep their order.
Arrangement sortedByRank(const std::vector<int>& ranks);

Arrangement reversedOrder(int size);

// Where each old position ends: the inverse of an arrangement.
std::vector<int> newPositions(const Arrangement& arrangement);

}  // namespace lanternmoth
