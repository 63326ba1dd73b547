#include "util/error_handler.h"

#include <array>

#include "util/ascii_case.h"

namespace lanternmoth {

namespace {

bool contains(std::string_view text, std::string_view phrase) {
    return !phrase.empty() && text.find(phrase) != std::string_view::npos;
}

template <std::size_t N>
bool containsAny(std::string_view text, const std::array<std::string_view, N>& phrases) {
    for (std::string_view phrase : phrases) {
        if (contains(text, phrase))
            return true;
    }
    return false;
}

// A refusal that knows the figures words them after the system's phrase, e.g.
// "…: No space left on device: 120.0 KB needed, 80.0 KB free"; those are worth showing.
std::string fullMessage(std::string_view text, std::string_view lowered) {
    constexpr std::string_view phrase = "no space left on device: ";
    const std::size_t at = lowered.find(phrase);
    if (at == std::string_view::npos || at + phrase.size() == text.size())
        return "The device is full.";
    std::string message = "The device is full: " + std::string(text.substr(at + phrase.size()));
    if (!message.ends_with('.'))
        message += '.';
    return message;
}

// Being told that one may not change a device whose content one cannot even see would
// mislead, so a refused read says so.
std::string permissionMessage(std::string_view, std::string_view lowered) {
    constexpr std::array<std::string_view, 3> reads{"cannot open file", "cannot read",
                                                    "cannot list"};
    return containsAny(lowered, reads) ? "You do not have permission to read this device."
                                       : "You do not have permission to change this device.";
}

// A file that is not valid JSON, with where the decoder stopped when it says so
// ("… parse error at line 3, column 5: …"); what it last read is the file's own text and
// stays out of the message.
std::string invalidJsonMessage(std::string_view, std::string_view lowered) {
    constexpr std::string_view at = " at line ";
    const std::size_t from = lowered.find(at);
    if (from != std::string_view::npos) {
        const std::size_t end = lowered.find(':', from);
        const std::string_view where = lowered.substr(from + at.size(), end - from - at.size());
        if (!where.empty() && where.find_first_not_of("0123456789, column") == std::string_view::npos)
            return "The file is not valid JSON (line " + std::string(where) + ").";
    }
    return "The file is not valid JSON.";
}

// A member of the wrong type, named by the reader ("showcard.json: \"order\" is not a
// list", "The scene's \"frames\" is not a list"): said of the playlist or the scene.
std::string wrongTypeMessage(std::string_view text, std::string_view lowered) {
    constexpr std::string_view playlist = "showcard.json: ";
    std::string message = lowered.starts_with(playlist)
                              ? "The playlist's " + std::string(text.substr(playlist.size()))
                              : std::string(text);
    if (!message.ends_with('.'))
        message += '.';
    return message;
}

struct Rule {
    std::array<std::string_view, 3> phrases;  // the rule matches when any of them occurs
    std::string_view message;
    // Words the message from the text when a fixed one would say too little or too much.
    std::string (*wordFrom)(std::string_view text, std::string_view lowered) = nullptr;
};

// Order matters. The system's own wording for a failed read or write comes before the
// looser phrases, so that a path holding a word such as "network" does not decide;
// "Connection timed out" is a network problem, not a timeout. A device that has gone away
// altogether is told apart by the caller, who knows where the device was (see
// device_failure_message.h).
constexpr std::array<Rule, 13> kRules{{
    // A file's content first: a decoder's failure quotes what it last read, the file's own
    // text, which must not decide (a file may well hold the words "read-only").
    {{"invalid json: the top level is not an object"}, "The file does not hold a JSON object."},
    {{"invalid json"}, {}, invalidJsonMessage},
    {{"json nested deeper than"}, "The file is nested too deeply to be read."},
    {{"\" is not a list", "\" is not a string", "first frame is not a list"}, {}, wrongTypeMessage},
    {{"read-only file system"}, "The device is read-only."},
    {{"no space", "disk full"}, {}, fullMessage},
    {{"permission denied", "access denied", "operation not permitted"}, {}, permissionMessage},
    {{"input/output error"}, "The device could not be read or written (input/output error)."},
    {{"file too large"}, "The file is too large (over 8 MiB)."},
    {{"no such device", "stale file handle"}, "The device was removed."},
    {{"not found", "no such file"}, "File or directory not found."},
    {{"network", "connection"}, "Network error. Please check your connection."},
    {{"timeout"}, "Operation timed out. Please try again."},
}};

// Such a text is already a sentence about what failed; "An error occurred:" in front of it
// would only repeat that.
bool saysWhatFailed(std::string_view lowered) {
    return lowered.starts_with("exception: ") || lowered.starts_with("cannot ") ||
           lowered.starts_with("could not ");
}

}  // namespace

std::string ErrorHandler::getErrorMessage(std::string_view failureText) {
    const std::string lowered = asciiLower(failureText);
    for (const Rule& rule : kRules) {
        if (!containsAny(lowered, rule.phrases))
            continue;
        return rule.wordFrom ? rule.wordFrom(failureText, lowered) : std::string(rule.message);
    }
    if (saysWhatFailed(lowered))
        return std::string(failureText);
    return "An error occurred: " + std::string(failureText);
}

std::string ErrorHandler::getErrorMessage(const std::exception& failure) {
    return getErrorMessage(std::string_view(failure.what()));
}

}  // namespace lanternmoth
