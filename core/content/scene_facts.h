// What the app needs to know about one scene file, taken from it in one read: its
// "name", its text command and how its first command begins. Every lookup and test
// answers from these facts, so a scene is read and decoded once however many questions
// are asked about it.
#pragma once

#include <string>
#include <utility>

#include "content/json_types.h"
#include "content/text_command.h"

namespace lanternmoth {

struct SceneFacts {
    enum class Source {
        Decoded,     // read and decoded as a JSON object
        Unreadable,  // present, but not readable or not a JSON object
        Gone,        // listed, but no longer there when read
    };
    enum class NameKind { Absent, String, NotString };
    // What "frames" is: a list is what a scene holds; anything else but null misreads.
    enum class Frames { Absent, Null, List, NotList };
    // How the first command of the first frame begins, by the loose test that does not
    // count frames or look at the command's second item.
    enum class Lead { Text, NotText, FailedRead };

    Source source = Source::Unreadable;
    NameKind nameKind = NameKind::Absent;
    Frames frames = Frames::Absent;
    std::string name;  // "name" exactly as stored, when it is a string
    TextCommandLookup textCommand{TextCommandLookup::Outcome::FailedRead, {}};
    Lead lead = Lead::FailedRead;
    // Exactly one frame whose first command is a list beginning with "text": the test
    // that makes a stock scene a text animation.
    bool singleFrameLeadsWithText = false;
    // Why the gadget cannot play the file, in the user's words: it cannot be read, holds
    // no JSON object, or its "frames" is not a list. Empty for a playable or a gone file.
    std::string damage;

    bool decoded() const { return source == Source::Decoded; }
    // "name" is a string equal to `displayName`, compared exactly.
    bool isNamed(std::string_view displayName) const {
        return nameKind == NameKind::String && name == displayName;
    }
    // The first command of the first frame is a list of two or more items beginning with
    // "text", whatever its second item holds: the scene has a text command, which is what
    // a text edit rewrites, so this alone makes a device's scene file editable.
    bool hasTextCommand() const { return lead == Lead::Text; }
    bool hasTextContent(std::string_view text) const {
        return textCommand.hasText() && textCommand.textContent == text;
    }

    bool operator==(const SceneFacts&) const = default;

    // From a decoded scene (see readSceneFacts for a scene's text).
    static SceneFacts of(const Json& scene);
    static SceneFacts unreadable(std::string damage = "The file cannot be read.") {
        SceneFacts facts;
        facts.damage = std::move(damage);
        return facts;
    }
    static SceneFacts gone();
};

// The name a scene is shown under when it is looked up by file name: "name" without
// surrounding white space when that leaves something, else the file name without ".json".
std::string trimmedNameOrFileName(const SceneFacts& facts, std::string_view fileName);

// The name an order entry is shown under: "name" exactly as stored when it is a string
// (even an empty one), else the file's base name (also for a file that cannot be read).
std::string storedNameOrBaseName(const SceneFacts& facts, std::string_view fileName);

}  // namespace lanternmoth
