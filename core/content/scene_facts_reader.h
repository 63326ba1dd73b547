// Reads a scene file's facts straight from its text: the whole text is checked as JSON
// exactly as the full reader checks it (so a file either reader refuses is refused by
// both, and a repeated key counts by its last value), but no tree is built and only the
// values the facts need are kept: "name" and the start of "frames".
#pragma once

#include <string_view>

#include "content/content_error.h"
#include "content/scene_facts.h"

namespace lanternmoth {

// Why a scene's text gives no facts.
class SceneDecodeError : public ContentError {
public:
    enum class Kind {
        InvalidJson,  // not JSON (or not UTF-8), nested too deep, a number out of range
        NotAnObject,  // valid JSON whose top level is not an object
    };
    SceneDecodeError(Kind kind, const std::string& message) : ContentError(message), _kind(kind) {}
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

// The same facts as SceneFacts::of(parseJsonObject(text)). Throws SceneDecodeError where
// parseJsonObject throws.
SceneFacts readSceneFacts(std::string_view text);

}  // namespace lanternmoth
