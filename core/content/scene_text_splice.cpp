#include "content/scene_text_splice.h"

#include <algorithm>
#include <vector>

#include "content/content_error.h"
#include "content/json_encoder.h"
#include "content/json_layout.h"

namespace lanternmoth {

namespace {

// Bytes of the original text replaced by new ones; an insertion replaces nothing.
struct Replacement {
    ByteRange range;
    std::string bytes;
};

// The last member written under `key`: the one a reader keeps.
const JsonMember* lastMember(const std::vector<JsonMember>& members, std::string_view key) {
    const auto found = std::find_if(members.rbegin(), members.rend(),
                                    [&](const JsonMember& member) { return member.key == key; });
    return found != members.rend() ? &*found : nullptr;
}

// Where the text command's text lies, if the scene has a text command.
std::optional<ByteRange> textValue(std::string_view scene, const std::vector<JsonMember>& members) {
    const JsonMember* frames = lastMember(members, "frames");
    if (!frames || !isList(scene, frames->value))
        return std::nullopt;
    const std::vector<ByteRange> firstFrame = listItems(scene, frames->value, 1);
    if (firstFrame.empty() || !isList(scene, firstFrame.front()))
        return std::nullopt;
    const std::vector<ByteRange> firstCommand = listItems(scene, firstFrame.front(), 1);
    if (firstCommand.empty() || !isList(scene, firstCommand.front()))
        return std::nullopt;
    const std::vector<ByteRange> items = listItems(scene, firstCommand.front(), 2);
    if (items.size() < 2 || !isString(scene, items[0]) || stringValue(scene, items[0]) != "text")
        return std::nullopt;
    return items[1];
}

// A "name" member for a scene that has none, after its last member and written as that
// member is: `, "name": "…"` where the file spaces so, `,"name":"…"` where it does not.
Replacement addedName(std::string_view scene, const std::vector<JsonMember>& members,
                      const std::string& name) {
    if (members.empty()) {
        const std::size_t inside = topLevelObjectInside(scene);
        return {{inside, inside}, "\"name\":" + encodeJsonString(name)};
    }
    const JsonMember& last = members.back();
    const std::string_view lead =
        scene.substr(last.leadBegin, last.keyToken.begin - last.leadBegin);
    const std::string_view colon =
        scene.substr(last.keyToken.end, last.value.begin - last.keyToken.end);
    std::string bytes = ",";
    bytes.append(lead).append("\"name\"").append(colon).append(encodeJsonString(name));
    return {{last.value.end, last.value.end}, std::move(bytes)};
}

}  // namespace

std::string spliceSceneText(std::string_view scene, const std::optional<std::string>& newName,
                            const std::optional<std::string>& newText) {
    const std::vector<JsonMember> members = topLevelMembers(scene);
    std::vector<Replacement> replacements;
    if (newText) {
        const std::optional<ByteRange> text = textValue(scene, members);
        if (!text)
            throw ContentError("The scene has no text command");
        replacements.push_back({*text, encodeJsonString(*newText)});
    }
    if (newName) {
        if (const JsonMember* name = lastMember(members, "name"))
            replacements.push_back({name->value, encodeJsonString(*newName)});
        else
            replacements.push_back(addedName(scene, members, *newName));
    }
    // From the end of the text backwards, so that each range is still where it was found.
    std::sort(
        replacements.begin(), replacements.end(),
        [](const Replacement& a, const Replacement& b) { return a.range.begin > b.range.begin; });
    std::string result(scene);
    for (const Replacement& r : replacements)
        result.replace(r.range.begin, r.range.end - r.range.begin, r.bytes);
    return result;
}

}  // namespace lanternmoth
