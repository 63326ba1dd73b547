// The edit-result split and the rewrite of a scene file on a scratch device. The input is
// three parts, one per line: the scene reference, the edit result, and (the rest) the
// content of the scene file "scene.json". Properties: the split follows its rule; the
// rewrite never touches anything but a scene file of the device, leaves the file as it
// was when it answers false, and writes a file that reads back, with the new name, when
// it answers true; no temporary file stays behind.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "content/content_error.h"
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

    const bool written = updateTextAnimationFile(sceneRef, editResult, l.device).written;

    check(fuzz::fileContent(l.outside) == kOutside, "a file off the device changed");
    check(fuzz::fileContent(l.device + "/showcard.json") == kPlaylist, "the playlist changed");
    check(folderNames(l.root) == rootBefore && folderNames(l.device) == deviceBefore &&
              folderNames(l.scenes) == scenesBefore,
          "a file was added or removed");
    const std::string scene = fuzz::fileContent(l.scenes + "/scene.json");
    const std::string other = fuzz::fileContent(l.scenes + "/other.json");
    if (!written) {
        check(scene == content && other == kOther, "a failed rewrite changed a file");
        return 0;
    }
    // Exactly the rewritten file may differ, and it must read back.
    const bool sceneChanged = scene != content;
    const bool otherChanged = other != kOther;
    check(!(sceneChanged && otherChanged), "two files rewritten");
    // The compact other.json always changes when rewritten in the two-space layout.
    const std::string target = l.scenes + (otherChanged ? "/other.json" : "/scene.json");
    Json rewritten;
    try {
        rewritten = readJsonFile(target);
    } catch (const ContentError&) {
        fuzz::fail("the rewritten file does not read back");
    }
    const EditResultParts parts = EditResultParts::split(editResult);
    if (parts.newName)
        check(rewritten["name"] == *parts.newName, "the new name is not in the file");
    return 0;
}
