/*
 * Walks from the scene to its frames, first frame and first command, and stops at the first level
 * that settles the outcome. Frames or a first frame that is null or empty mean no text command,
 * but one of another type is a failed read.
 */
#include "content/text_command.h"

namespace lanternmoth {

TextCommandLookup findTextCommand(const Json& scene) {
    using Outcome = TextCommandLookup::Outcome;
    const TextCommandLookup none{Outcome::NoTextCommand, {}};
    const TextCommandLookup failed{Outcome::FailedRead, {}};

    const auto frames = scene.find("frames");
    if (frames == scene.end() || frames->is_null())
        return none;
    if (!frames->is_array())
        return failed;
    if (frames->empty())
        return none;

    const Json& firstFrame = frames->front();
    if (firstFrame.is_null())
        return none;
    if (!firstFrame.is_array())
        return failed;
    if (firstFrame.empty())
        return none;

    const Json& command = firstFrame.front();
    // Unlike the levels above, a command that is no list is not a failure; ["text"] alone also
    // counts as no text command.
    if (!command.is_array() || command.size() < 2)
        return none;
    // The type test must come first, since get_ref throws on a value that is not a string.
    if (!command[0].is_string() || command[0].get_ref<const std::string&>() != "text")
        return none;

    // An empty string is still text, whereas a number, as in ["text", 5], fails the read.
    const Json& text = command[1];
    if (text.is_string())
        return {Outcome::TextContent, text.get<std::string>()};
    if (text.is_null())
        return {Outcome::CommandWithoutText, {}};
    return failed;
}

}  // namespace lanternmoth
