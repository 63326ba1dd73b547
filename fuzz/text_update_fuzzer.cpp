// The edit-result split and the rewrite of a scene file on a scratch device. The input is
// three parts, one per line: the scene reference, the edit result, and (the rest) the
// content of the scene file "scene.json". Properties: the split follows its rule; the
// rewrite never touches anything but a scene file of the device, leaves the file as it
// was when it answers false, and when it answers true writes a file that reads back as
// the old one with exactly the new name and text, every byte outside those two values
// unchanged; no temporary file stays behind.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "content/content_error.h"
#include "content/json_encoder.h"
#include "content/json_file.h"
#include "content/text_animation_update.h"
#include "fuzz_check.h"
#include "util/log.h"
#include "util/white_space.h"

using namespace lanternmoth;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPlaylist = R"({"scenes":"animations","order":["scene","other"]})";
constexpr std::string_view kOther = R"({"name":"Other","frames":[[["text","Hi"]]]})";
constexpr std::string_view kOutside = R"({"name":"Outside","frames":[[["text","keep"]]]})";

struct Layout {
    std::string root;  // holds the device and a file of the user's beside it
    std::string device;
    std::string scenes;
    std::string outside;
};

const Layout& layout() {
    static const Layout paths = [] {
        Layout l;
        l.root = fuzz::scratchFolder();
        l.device = l.root + "/LANTERNMOTH";
        l.scenes = l.device + "/animations";
        l.outside = l.root + "/outside.json";
        fs::create_directories(l.scenes);
        return l;
    }();
    return paths;
}

std::string_view takeLine(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

std::set<std::string> folderNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void checkSplit(std::string_view editResult) {
    const EditResultParts parts = EditResultParts::split(editResult);
    const std::size_t bar = editResult.find('|');
    if (bar == std::string_view::npos) {
        check(!parts.newName && parts.newText == editResult, "split without a bar");
        return;
    }
    check(parts.newText == editResult.substr(bar + 1), "text is not what follows the bar");
    const std::string_view name = trimWhiteSpace(editResult.substr(0, bar));
    check(parts.newName ? *parts.newName == name : name.empty(), "name is not the trimmed part");
}

std::size_t commonPrefix(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

std::size_t commonSuffix(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

// Whether `after` is `before` with one run of bytes replaced by `inserted`, the run taken
// out passing `tookOut`. Tried at every place the two texts' common ends allow.
template <typename TookOut>
bool oneRunReplaced(std::string_view before, std::string_view after, std::string_view inserted,
                    TookOut tookOut) {
    if (after.size() < inserted.size())
        return false;
    const std::size_t room = after.size() - inserted.size();
    const std::size_t prefix = commonPrefix(before, after);
    const std::size_t suffix = commonSuffix(before, after);
    for (std::size_t at = room > suffix ? room - suffix : 0; at <= std::min(prefix, room); ++at) {
        const std::size_t tail = room - at;
        if (at + tail > before.size() || after.substr(at, inserted.size()) != inserted)
            continue;
        if (tookOut(before.substr(at, before.size() - at - tail)))
            return true;
    }
    return false;
}

// Replaced: the bytes taken out are one JSON value equal to `was`.
bool valueReplaced(std::string_view before, std::string_view after, std::string_view inserted,
                   const Json& was) {
    return oneRunReplaced(before, after, inserted, [&](std::string_view out) {
        try {
            return Json::parse(out) == was;
        } catch (const Json::exception&) {
            return false;
        }
    });
}

// Added: nothing taken out, and what came in is a member of that name.
bool nameAdded(std::string_view before, std::string_view after, const std::string& name) {
    if (after.size() <= before.size())
        return false;
    const std::string value = encodeJsonString(name);
    const std::size_t length = after.size() - before.size();
    const std::size_t prefix = commonPrefix(before, after);
    const std::size_t suffix = commonSuffix(before, after);
    for (std::size_t at = before.size() > suffix ? before.size() - suffix : 0; at <= prefix; ++at) {
        const std::string_view in = after.substr(at, length);
        if (in.starts_with(',') && in.ends_with(value) &&
            in.find("\"name\"") != std::string_view::npos)
            return true;
    }
    return false;
}

// The file written for `parts` holds the old one's values with exactly the new name and
// text, and its bytes are the old ones but for the values that changed.
void checkRewrite(const std::string& before, const std::string& after,
                  const EditResultParts& parts) {
    Json expected = parseJsonObject(before);  // it was rewritten, so it read
    Json& text = expected.at("frames").at(0).at(0).at(1);
    const Json oldText = text;
    if (parts.newText)
        text = *parts.newText;
    if (parts.newName)
        expected["name"] = *parts.newName;
    Json rewritten;
    try {
        rewritten = parseJsonObject(after);
    } catch (const ContentError&) {
        fuzz::fail("the rewritten file does not read back");
    }
    check(rewritten == expected, "the rewritten file does not read back as the edit");
    if (!parts.newName && parts.newText) {
        check(valueReplaced(before, after, encodeJsonString(*parts.newText), oldText),
              "bytes outside the text changed");
    }
}

// A name alone written into the old file: the bytes outside its value stay, or, for a
// file without a name, the member is added and nothing else changes.
void checkRename(const std::string& file, const std::string& before, const std::string& name) {
    const Layout& l = layout();
    fuzz::putFile(l.scenes + "/" + file, before);
    const TextUpdateOutcome outcome =
        updateTextAnimation({file, {}}, {name, std::nullopt}, l.device);
    check(outcome.written, "a rename failed where the edit succeeded");
    const std::string after = fuzz::fileContent(l.scenes + "/" + file);
    const Json old = parseJsonObject(before);
    const auto oldName = old.find("name");
    check(oldName != old.end() ? valueReplaced(before, after, encodeJsonString(name), *oldName)
                               : nameAdded(before, after, name),
          "bytes outside the name changed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log().setSink({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string sceneRef(takeLine(rest));
    const std::string editResult(takeLine(rest));
    const std::string content(rest);
    checkSplit(editResult);

    const Layout& l = layout();
    fuzz::putFile(l.device + "/showcard.json", kPlaylist);
    fuzz::putFile(l.scenes + "/scene.json", content);
    fuzz::putFile(l.scenes + "/other.json", kOther);
    fuzz::putFile(l.outside, kOutside);
    const auto rootBefore = folderNames(l.root);
    const auto deviceBefore = folderNames(l.device);
    const auto scenesBefore = folderNames(l.scenes);

    const TextUpdateOutcome outcome = updateTextAnimationFile(sceneRef, editResult, l.device);

    check(fuzz::fileContent(l.outside) == kOutside, "a file off the device changed");
    check(fuzz::fileContent(l.device + "/showcard.json") == kPlaylist, "the playlist changed");
    check(folderNames(l.root) == rootBefore && folderNames(l.device) == deviceBefore &&
              folderNames(l.scenes) == scenesBefore,
          "a file was added or removed");
    const std::string scene = fuzz::fileContent(l.scenes + "/scene.json");
    const std::string other = fuzz::fileContent(l.scenes + "/other.json");
    if (!outcome.written) {
        check(scene == content && other == kOther, "a failed rewrite changed a file");
        return 0;
    }
    // Exactly the rewritten file may differ.
    const bool toScene = outcome.fileName == "scene.json";
    check(toScene || outcome.fileName == "other.json", "an unknown file rewritten");
    check(toScene ? other == kOther : scene == content, "two files rewritten");
    const std::string before = toScene ? content : std::string(kOther);
    const EditResultParts parts = EditResultParts::split(editResult);
    checkRewrite(before, toScene ? scene : other, parts);
    if (parts.newName)
        checkRename(outcome.fileName, before, *parts.newName);
    return 0;
}
