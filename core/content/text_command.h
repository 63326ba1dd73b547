// Finds a scene's text command: the first command of its first frame when that is
// ["text", <text content>, ...].
#pragma once

#include <string>

#include "content/json_types.h"

namespace lanternmoth {

struct TextCommandLookup {
    enum class Outcome { TextContent, CommandWithoutText, NoTextCommand, FailedRead };

    Outcome outcome;
    std::string textContent;  // set for Outcome::TextContent only

    bool hasText() const { return outcome == Outcome::TextContent; }
    bool operator==(const TextCommandLookup&) const = default;
};

// Never throws: a structure that contradicts the scene format is a FailedRead.
TextCommandLookup findTextCommand(const Json& scene);

}  // namespace lanternmoth
