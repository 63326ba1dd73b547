// The playlist, showcard.json: which folder holds the scenes and the order they play in.
#pragma once

#include <string>
#include <vector>

#include "content/json_types.h"

namespace lanternmoth {

class Showcard {
public:
    static constexpr const char* kDefaultScenes = "animations";

    Showcard(std::string scenes, std::vector<std::string> order);

    // "scenes" defaults to "animations" and "order" to empty when absent or null; every
    // order entry is read as text. A member of the wrong type throws ContentError.
    static Showcard fromJson(const Json& object);

    // Exactly "scenes" then "order".
    Json toJson() const;

    // What a save writes: "scenes" and "order" first, then the other members of the file
    // it replaces, unchanged and in their order, so nothing the gadget keeps there is lost.
    Json toJsonKeepingOtherMembers(const Json& previousFile) const;

    const std::string& scenes() const { return _scenes; }
    const std::vector<std::string>& order() const { return _order; }

private:
    std::string _scenes;
    std::vector<std::string> _order;
};

}  // namespace lanternmoth
