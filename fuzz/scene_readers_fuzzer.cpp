// The playlist and scene readers with the text-command lookup: the input is read as the
// playlist of a device, as every scene file of a device, and as a stock scene, and every
// lookup and test is asked about it. None may crash or throw; the playlist record must
// read back from what it writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_bundle.h"
#include "content/content_error.h"
#include "content/json_encoder.h"
#include "content/json_file.h"
#include "content/scene_facts_reader.h"
#include "content/scene_lookups.h"
#include "content/scene_scan.h"
#include "content/showcard.h"
#include "content/stock_scenes.h"
#include "content/text_command.h"
#include "fuzz_check.h"
#include "util/log.h"

using namespace lanternmoth;

namespace {

constexpr std::string_view kPlaylist = R"({"scenes":"animations","order":["a","b"]})";
constexpr std::string_view kScene = R"({"name":"Intro","frames":[[["text","Hello"]]]})";

// A device whose files exist (the scan lists them) but whose content comes from the
// reader below.
const std::string& device() {
    static const std::string path = [] {
        const std::string root = fuzz::scratchFolder() + "/LANTERNMOTH";
        std::filesystem::create_directories(root + "/animations");
        fuzz::putFile(root + "/showcard.json", kPlaylist);
        fuzz::putFile(root + "/animations/a.json", kScene);
        fuzz::putFile(root + "/animations/b.txt", kScene);
        return root;
    }();
    return path;
}

struct OneAsset : AssetBundle {
    std::string text;
    std::vector<std::string> manifestKeys() const override {
        return {"on_device/mk_I/animations/a.json", "on_device/mk_I/animations/b.json"};
    }
    std::string readAsset(const std::string& key) const override {
        return key.ends_with("a.json") ? text : std::string(kScene);
    }
};

void askEverything(SceneScan& scan, const StockScenes& stock, std::string_view displayName) {
    SceneLookups lookups(scan, stock);
    for (const std::string& fileName :
         {std::string("a.json"), std::string("b.txt"), std::string("missing.json")}) {
        (void)lookups.getSceneNameFromDevice(fileName);
        (void)lookups.getTextContentFromDevice(fileName);
        (void)stock.getSceneNameFromBundledAsset(fileName);
        (void)stock.getTextContentFromFileName(fileName);
        (void)stock.isTextAnimation(fileName);
    }
    for (const std::string_view name :
         {displayName, std::string_view("Intro"), std::string_view("Hello")}) {
        (void)lookups.getTextContentFromDisplayNameDevice(name);
        (void)lookups.isTextAnimationByTextContentFromDevice(name);
        (void)lookups.isTextAnimationBySceneNameFromDevice(name);
        (void)lookups.isEditableSceneWithDevice(name);
    }
}

void readAsPlaylist(const Json& object) {
    try {
        const Showcard showcard = Showcard::fromJson(object);
        const Showcard again = Showcard::fromJson(parseJsonObject(encodeJson(showcard.toJson())));
        check(again.scenes() == showcard.scenes() && again.order() == showcard.order(),
              "the playlist record does not read back from what it writes");
        (void)encodeJson(showcard.toJsonKeepingOtherMembers(object));
    } catch (const ContentError&) {
        // a member of the wrong type: a failed read
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log().setSink({});  // the failure messages are exercised, not printed
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string displayName;
    // The reader that builds no tree must agree with the full reader on every text.
    std::optional<SceneFacts> streamed;
    try {
        streamed = readSceneFacts(input);
    } catch (const ContentError&) {
    }
    try {
        const Json object = parseJsonObject(input);
        readAsPlaylist(object);
        check(streamed == SceneFacts::of(object), "the streamed facts differ from the full read");
        const TextCommandLookup text = findTextCommand(object);
        check(text.hasText() || text.textContent.empty(), "text content without a text command");
        if (const auto name = object.find("name"); name != object.end() && name->is_string())
            displayName = name->get<std::string>();
    } catch (const ContentError&) {
        check(!streamed, "the streamed reader takes a text the full reader refuses");
    }

    OneAsset bundle;
    bundle.text = input;
    const StockScenes stock(bundle);
    const std::string playlist = device() + "/showcard.json";
    // The input as the playlist, the scene files as usual.
    SceneScan asPlaylist(device(), [&](const std::string& path) {
        return path == playlist ? input : std::string(kScene);
    });
    askEverything(asPlaylist, stock, displayName);
    // The input as every scene file.
    SceneScan asScenes(device(), [&](const std::string& path) {
        return path == playlist ? std::string(kPlaylist) : input;
    });
    askEverything(asScenes, stock, displayName);
    return 0;
}
