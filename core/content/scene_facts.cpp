/*
 * Reduces a decoded scene to a small record, so that later questions need no JSON tree. The
 * "name", the kind of "frames", the text command and two separate tests of the first command are
 * each taken from the same scene. A misshapen member is recorded in the facts instead of being
 * thrown here. The two naming functions then work from the record and fall back to the file name.
 */
#include "content/scene_facts.h"

#include "content/scene_identity.h"
#include "util/error_handler.h"
#include "util/white_space.h"

namespace lanternmoth {

namespace {

bool isTextWord(const Json& value) {
    return value.is_string() && value.get_ref<const std::string&>() == "text";
}

// Separates a scene without a first command from one whose structure misreads. Missing, null or
// empty levels give NotText, while "frames" or a first frame of another type gives FailedRead.
SceneFacts::Lead leadOf(const Json& scene) {
    using Lead = SceneFacts::Lead;
    const auto frames = scene.find("frames");
    if (frames == scene.end() || frames->is_null())
        return Lead::NotText;
    if (!frames->is_array())
        return Lead::FailedRead;
    if (frames->empty())
        return Lead::NotText;
    const Json& firstFrame = frames->front();
    if (firstFrame.is_null())
        return Lead::NotText;
    if (!firstFrame.is_array())
        return Lead::FailedRead;
    if (firstFrame.empty())
        return Lead::NotText;
    const Json& command = firstFrame.front();
    // The second item must exist, though its value is not looked at: a lone ["text"] is NotText.
    if (!command.is_array() || command.size() < 2)
        return Lead::NotText;
    return isTextWord(command[0]) ? Lead::Text : Lead::NotText;
}

// Differs from leadOf in two ways: a second frame makes it false, and a command of just ["text"]
// is enough.
bool singleFrameLeadsWithText(const Json& scene) {
    const auto frames = scene.find("frames");
    if (frames == scene.end() || !frames->is_array() || frames->size() != 1)
        return false;
    const Json& frame = frames->front();
    if (!frame.is_array() || frame.empty())
        return false;
    const Json& command = frame.front();
    return command.is_array() && !command.empty() && isTextWord(command[0]);
}

}  // namespace

SceneFacts SceneFacts::of(const Json& scene) {
    SceneFacts facts;
    facts.source = Source::Decoded;
    if (const auto name = scene.find("name"); name != scene.end()) {
        if (name->is_string()) {
            facts.nameKind = NameKind::String;
            facts.name = name->get<std::string>();
        } else {
            // A null "name" lands here too; only a missing member stays Absent.
            facts.nameKind = NameKind::NotString;
        }
    }
    if (const auto frames = scene.find("frames"); frames != scene.end()) {
        facts.frames = frames->is_null()    ? Frames::Null
                       : frames->is_array() ? Frames::List
                                            : Frames::NotList;
    }
    facts.textCommand = findTextCommand(scene);
    facts.lead = leadOf(scene);
    // The namespace is needed because inside this member function the plain name means the data
    // member.
    facts.singleFrameLeadsWithText = lanternmoth::singleFrameLeadsWithText(scene);
    // The gadget plays a list of frames; null counts as none, like an absent member.
    if (const auto frames = scene.find("frames");
        frames != scene.end() && !frames->is_null() && !frames->is_array())
        facts.damage = ErrorHandler::getErrorMessage("The scene's \"frames\" is not a list");
    return facts;
}

SceneFacts SceneFacts::gone() {
    // The other defaults stay, so the lead and text command still say FailedRead; callers tell
    // this case by its source.
    SceneFacts facts;
    facts.source = Source::Gone;
    return facts;
}

std::string trimmedNameOrFileName(const SceneFacts& facts, std::string_view fileName) {
    if (facts.nameKind == SceneFacts::NameKind::String) {
        // A name of white space alone trims to nothing and falls through to the file name.
        const std::string_view trimmed = trimWhiteSpace(facts.name);
        if (!trimmed.empty())
            return std::string(trimmed);
    }
    return nameWithoutJson(fileName);
}

// Does not trim: a stored " Rain " keeps its spaces here, whereas trimmedNameOrFileName gives
// "Rain". Unreadable and gone scenes have no name kind set, so they take the base name.
std::string storedNameOrBaseName(const SceneFacts& facts, std::string_view fileName) {
    if (facts.nameKind == SceneFacts::NameKind::String)
        return facts.name;
    return sceneBaseName(fileName);
}

}  // namespace lanternmoth
