#include "content/scene_facts_reader.h"


#include <array>

#include "content/json_file.h"
#include "content/plain_json_scan.h"
#include "util/error_handler.h"

namespace lanternmoth {

namespace {

// What the reader needs to know of one JSON value it meets at a place that matters.
enum class Kind { Null, String, Array, Other };

// Follows the parser's events and keeps the values that make a scene's facts: the top
// level's "name" and "frames" (the last of each when a key repeats), how many frames
// there are, the first frame's kind and length, and the first command's kind, length and
// first two items. Everything else is only checked, never stored.
class SceneFactsHandler {
public:
    using Number = Json::number_integer_t;
    using Unsigned = Json::number_unsigned_t;
    using Float = Json::number_float_t;
    using String = Json::string_t;
    using Binary = Json::binary_t;

    bool null() { return value(Kind::Null, nullptr); }
    bool boolean(bool) { return value(Kind::Other, nullptr); }
    bool number_integer(Number) { return value(Kind::Other, nullptr); }
    bool number_unsigned(Unsigned) { return value(Kind::Other, nullptr); }
    bool number_float(Float, const String&) { return value(Kind::Other, nullptr); }
    bool string(String& text) { return value(Kind::String, &text); }
    bool binary(Binary&) { return value(Kind::Other, nullptr); }
    bool start_object(std::size_t) { return value(Kind::Object, nullptr) && open(); }
    bool start_array(std::size_t) { return value(Kind::Array, nullptr) && open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(String& name) {
        if (_depth == 1)  // only the top level's keys matter
            _member = name == "name"     ? Member::Name
                      : name == "frames" ? Member::Frames
                                         : Member::Other;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        _error = std::string("Invalid JSON: ") + e.what();
        return false;
    }

    const std::string& error() const { return _error; }
    bool topLevelIsObject() const { return _topLevelIsObject; }

    SceneFacts facts() const {
        SceneFacts facts;
        facts.source = SceneFacts::Source::Decoded;
        facts.frames = !_framesSeen             ? SceneFacts::Frames::Absent
                       : _frames == Kind::Null  ? SceneFacts::Frames::Null
                       : _frames == Kind::Array ? SceneFacts::Frames::List
                                                : SceneFacts::Frames::NotList;
        facts.nameKind = _nameKind;
        facts.name = _name;
        facts.textCommand = textCommand();
        facts.lead = lead();
        facts.singleFrameLeadsWithText = _frames == Kind::Array && _frameCount == 1 &&
                                         _frame == Kind::Array && _frameLength > 0 &&
                                         _command == Kind::Array && _commandLength > 0 &&
                                         _commandLeadsWithText;
        return facts;
    }

private:
    enum class Kind { Null, String, Array, Object, Other };
    enum class Member { Other, Name, Frames };
    // What the open container at a depth is to the facts.
    enum class Role { Root, TopLevel, Frames, FirstFrame, FirstCommand, Other };

    // Whether the frames lead to a first command at all, or misread on the way.
    enum class Reach { NoCommand, Failed, Command };
    Reach reach() const {
        if (_frames == Kind::Null)  // absent or null
            return Reach::NoCommand;
        if (_frames != Kind::Array)
            return Reach::Failed;
        if (_frameCount == 0 || _frame == Kind::Null)
            return Reach::NoCommand;
        if (_frame != Kind::Array)
            return Reach::Failed;
        if (_frameLength == 0 || _command != Kind::Array || _commandLength < 2)
            return Reach::NoCommand;
        return Reach::Command;
    }

    TextCommandLookup textCommand() const {
        using Outcome = TextCommandLookup::Outcome;
        switch (reach()) {
            case Reach::NoCommand:
                return {Outcome::NoTextCommand, {}};
            case Reach::Failed:
                return {Outcome::FailedRead, {}};
            case Reach::Command:
                break;
        }
        if (!_commandLeadsWithText)
            return {Outcome::NoTextCommand, {}};
        if (_secondItem == Kind::String)
            return {Outcome::TextContent, _text};
        if (_secondItem == Kind::Null)
            return {Outcome::CommandWithoutText, {}};
        return {Outcome::FailedRead, {}};
    }

    SceneFacts::Lead lead() const {
        switch (reach()) {
            case Reach::NoCommand:
                return SceneFacts::Lead::NotText;
            case Reach::Failed:
                return SceneFacts::Lead::FailedRead;
            case Reach::Command:
                break;
        }
        return _commandLeadsWithText ? SceneFacts::Lead::Text : SceneFacts::Lead::NotText;
    }

    Role roleAt(int depth) const {
        return depth < static_cast<int>(_roles.size()) ? _roles[depth] : Role::Other;
    }

    // A value (a container's start included) at the current depth: kept when its place
    // matters, and the role it takes if it opens a container.
    bool value(Kind kind, String* text) {
        _opening = Role::Other;
        switch (roleAt(_depth)) {
            case Role::Root:
                _topLevelIsObject = kind == Kind::Object;
                if (_topLevelIsObject)
                    _opening = Role::TopLevel;
                break;
            case Role::TopLevel:
                if (_member == Member::Name) {
                    _nameKind = kind == Kind::String ? SceneFacts::NameKind::String
                                                     : SceneFacts::NameKind::NotString;
                    _name = kind == Kind::String ? std::move(*text) : std::string();
                } else if (_member == Member::Frames) {
                    startFrames(kind);
                    if (kind == Kind::Array)
                        _opening = Role::Frames;
                }
                break;
            case Role::Frames:
                if (_frameCount++ == 0) {
                    _frame = kind;
                    if (kind == Kind::Array)
                        _opening = Role::FirstFrame;
                }
                break;
            case Role::FirstFrame:
                if (_frameLength++ == 0) {
                    _command = kind;
                    if (kind == Kind::Array)
                        _opening = Role::FirstCommand;
                }
                break;
            case Role::FirstCommand:
                if (_commandLength == 0) {
                    _commandLeadsWithText = kind == Kind::String && *text == "text";
                } else if (_commandLength == 1) {
                    _secondItem = kind;
                    if (kind == Kind::String)
                        _text = std::move(*text);
                }
                ++_commandLength;
                break;
            case Role::Other:
                break;
        }
        return true;
    }

    // A repeated "frames" replaces everything the earlier one said.
    void startFrames(Kind kind) {
        _framesSeen = true;
        _frames = kind;
        _frameCount = 0;
        _frame = Kind::Null;
        _frameLength = 0;
        _command = Kind::Null;
        _commandLength = 0;
        _commandLeadsWithText = false;
        _secondItem = Kind::Null;
        _text.clear();
    }

    // The container whose start value() just saw opens.
    bool open() {
        // The full reader refuses the same depth (see parseJsonObject).
        if (_depth >= kMaxJsonDepth) {
            _error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        ++_depth;
        if (_depth < static_cast<int>(_roles.size()))
            _roles[_depth] = _opening;
        return true;
    }

    bool close() {
        --_depth;
        return true;
    }

    int _depth = 0;
    std::array<Role, 5> _roles{Role::Root, Role::Other, Role::Other, Role::Other, Role::Other};
    Role _opening = Role::Other;
    Member _member = Member::Other;
    bool _topLevelIsObject = false;
    std::string _error;

    SceneFacts::NameKind _nameKind = SceneFacts::NameKind::Absent;
    std::string _name;
    bool _framesSeen = false;
    Kind _frames = Kind::Null;  // also while absent: both have no text command
    std::size_t _frameCount = 0;
    Kind _frame = Kind::Null;
    std::size_t _frameLength = 0;
    Kind _command = Kind::Null;
    std::size_t _commandLength = 0;
    bool _commandLeadsWithText = false;
    Kind _secondItem = Kind::Null;
    std::string _text;
};

}  // namespace

namespace {

// A scene whose "frames" is there but no list cannot be played by the gadget.
SceneFacts withDamage(SceneFacts facts) {
    if (facts.frames == SceneFacts::Frames::NotList)
        facts.damage = ErrorHandler::getErrorMessage("The scene's \"frames\" is not a list");
    return facts;
}

}  // namespace

SceneFacts readSceneFacts(std::string_view text) {
    // Most scene files take the fast pass; the rest, and every damaged one, the library's.
    if (SceneFactsHandler fast; scanPlainJson(text, fast))
        return withDamage(fast.facts());
    SceneFactsHandler handler;
    if (!Json::sax_parse(text, &handler)) {
        throw SceneDecodeError(SceneDecodeError::Kind::InvalidJson, handler.error());
    }
    if (!handler.topLevelIsObject()) {
        throw SceneDecodeError(SceneDecodeError::Kind::NotAnObject,
                               "Invalid JSON: the top level is not an object");
    }
    return withDamage(handler.facts());
}

}  // namespace lanternmoth
