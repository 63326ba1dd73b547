/*
 * Turns the playlist's JSON object into a Showcard and back; the fuller encoder builds on the
 * plain one, so both write the same two members.
 */
#include "content/showcard.h"

#include "content/content_error.h"
#include "content/json_encoder.h"

namespace lanternmoth {

Showcard::Showcard(std::string scenes, std::vector<std::string> order)
    : _scenes(std::move(scenes)), _order(std::move(order)) {}

Showcard Showcard::fromJson(const Json& object) {
    std::string scenes = kDefaultScenes;
    std::vector<std::string> order;
    // Null counts as absent, so {"scenes": null} keeps the default, while {"scenes": 5} throws and
    // an empty string is kept as given.
    if (const auto it = object.find("scenes"); it != object.end() && !it->is_null()) {
        if (!it->is_string())
            throw ContentError("showcard.json: \"scenes\" is not a string");
        scenes = it->get<std::string>();
    }
    if (const auto it = object.find("order"); it != object.end() && !it->is_null()) {
        if (!it->is_array())
            throw ContentError("showcard.json: \"order\" is not a list");
        for (const Json& entry : *it)
            order.push_back(jsonValueAsText(entry));
    }
    return Showcard(std::move(scenes), std::move(order));
}

Json Showcard::toJson() const {
    Json object = Json::object();
    object["scenes"] = _scenes;
    object["order"] = _order;
    return object;
}

Json Showcard::toJsonKeepingOtherMembers(const Json& previousFile) const {
    Json object = toJson();
    // For a list, items() would yield index keys such as "0", which must not become members of the
    // playlist.
    if (!previousFile.is_object())
        return object;
    for (const auto& [key, value] : previousFile.items()) {
        // Copying these two would put the old file's values over the ones just set.
        if (key != "scenes" && key != "order")
            object[key] = value;
    }
    return object;
}

}  // namespace lanternmoth
