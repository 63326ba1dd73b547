// One entry of the working scene order: the name it is shown under and, when known, the
// scene file it stands for. Names repeat (a copied scene keeps its "name"), so the file,
// not the name, says which scene an entry is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/json_types.h"

namespace lanternmoth {

struct OrderEntry {
    std::string displayName;
    std::optional<std::string> fileName;  // the scene file loading matched or the user dropped
    // The playlist's own value, for an entry a save writes back as the playlist held it:
    // one that matches no scene file (a missing entry) or matches one only when letter
    // case is ignored. A number stays a number.
    std::optional<Json> playlistValue = std::nullopt;

    // In the playlist, but no scene file of the device stands for it.
    bool missing() const { return !fileName && playlistValue.has_value(); }

    bool operator==(const OrderEntry&) const = default;
};

using SceneOrder = std::vector<OrderEntry>;

}  // namespace lanternmoth
