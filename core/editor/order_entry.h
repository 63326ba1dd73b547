// One entry of the working scene order: the name it is shown under and, when known, the
// scene file it stands for. Names repeat (a copied scene keeps its "name"), so the file,
// not the name, says which scene an entry is.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lanternmoth {

struct OrderEntry {
    std::string displayName;
    std::optional<std::string> fileName;  // the scene file loading matched or the user dropped

    bool operator==(const OrderEntry&) const = default;
};

using SceneOrder = std::vector<OrderEntry>;

}  // namespace lanternmoth
