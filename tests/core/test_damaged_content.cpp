// Damaged content on a device: scene files the gadget cannot play, a playlist that cannot
// be read, and replacing such a playlist with the user's new order.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/json_file.h"
#include "content/text_animation_update.h"
#include "editor/editor_answers.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::FixtureStock;
using testing::readFile;
using testing::SceneFiles;
using Names = std::vector<std::string>;

TEST(DamagedContentTest, ASceneFileTheGadgetCannotPlaySaysWhy) {
    const struct {
        const char* content;
        const char* damage;
    } cases[] = {
        {"{", "The file is not valid JSON (line 1, column 2)."},
        {"[1]", "The file does not hold a JSON object."},
        {R"({"name":"N","frames":3})", "The scene's \"frames\" is not a list."},
        {R"({"name":"N","frames":{"a":1}})", "The scene's \"frames\" is not a list."},
        // Playable, or at least not known to be unplayable.
        {R"({"name":"N","frames":[]})", ""},
        {R"({"name":"N","frames":null})", ""},
        {R"({"name":"N"})", ""},
        {R"({"name":"N","frames":[3]})", ""},
    };
    const FixtureStock stock(SceneFiles{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const FixtureDevice device(SceneFiles{{"s.json", c.content}});
        SceneScan scan(device.path());
        EXPECT_EQ(answerAvailableScene(scan, *stock.scenes, "s.json").damage, c.damage);
        // An entry standing for the file carries the same warning.
        EXPECT_EQ(answerEntry(scan, *stock.scenes, {"N", "s.json"}).damage, c.damage);
    }

    const FixtureDevice device(SceneFiles{{"big.json", "{}"}});
    std::filesystem::resize_file(device.scene("big.json"), kMaxFileBytes + 1);
    SceneScan scan(device.path());
    EXPECT_EQ(answerAvailableScene(scan, *stock.scenes, "big.json").damage,
              "The file is too large (over 8 MiB).");
}

TEST(DamagedContentTest, APlaylistThatCannotBeReadIsToldApartFromAnEmptyOrMissingOne) {
    const FixtureDevice device(SceneFiles{{"b.json", "{}"}, {"a.json", "{}"}});
    device.dir.write("other/c.json", "{}");
    const struct {
        const char* playlist;  // nullptr: none
        const char* problem;
        Names available;
        bool read;
    } cases[] = {
        {"{", "The file is not valid JSON (line 1, column 2).", {"a.json", "b.json"}, false},
        {"[]", "The file does not hold a JSON object.", {"a.json", "b.json"}, false},
        // The scenes folder it still names is listed, so a new order can be made from it.
        {R"({"scenes":"other","order":"a"})", "The playlist's \"order\" is not a list.",
         {"c.json"}, false},
        {R"({"scenes":7})", "The playlist's \"scenes\" is not a string.", {"a.json", "b.json"}, false},
        {R"({"order":[]})", "", {"a.json", "b.json"}, true},
        {nullptr, "", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playlist ? c.playlist : "no playlist");
        std::filesystem::remove(device.path() + "/showcard.json");
        if (c.playlist)
            device.dir.write("showcard.json", c.playlist);
        const LoadedOrder loaded = loadSceneOrderFromDevice(device.path());
        EXPECT_EQ(loaded.playlistProblem, c.problem);
        EXPECT_EQ(loaded.availableScenes, c.available);
        EXPECT_EQ(loaded.playlistRead, c.read);
        EXPECT_TRUE(loaded.order.empty());
    }
}

TEST(DamagedContentTest, ADamagedPlaylistIsReplacedOnlyWhenTheUserAgreed) {
    const FixtureDevice device(SceneFiles{{"a.json", R"({"name":"A"})"}, {"b.json", "{}"}});
    const SceneOrder order{{"b", "b.json"}, {"A", "a.json"}};
    const std::string path = device.path() + "/showcard.json";

    const std::string notJson = "{\"order\": [\"a\"";
    device.dir.write("showcard.json", notJson);
    EXPECT_THROW(updateShowcardOrder(device.path(), order), ContentError);
    EXPECT_EQ(readFile(path), notJson);
    // Someone mended it meanwhile: the user is asked again, nothing is written.
    EXPECT_THROW(updateShowcardOrder(device.path(), order, FileReplaceSteps::system(), {},
                                     std::string("{"), true),
                 PlaylistChangedError);
    EXPECT_EQ(readFile(path), notJson);

    updateShowcardOrder(device.path(), order, FileReplaceSteps::system(), {}, notJson, true);
    EXPECT_EQ(parseJsonObject(readFile(path)),
              Json::parse(R"({"scenes":"animations","order":["b","a"]})"));
    EXPECT_EQ(loadSceneOrderFromDevice(device.path()).playlistProblem, "");

    // Damaged after the editor loaded it: asked about as any change first; the user's
    // overwrite then replaces it.
    const std::string loaded = readFile(path);
    device.dir.write("showcard.json", "[");
    EXPECT_THROW(updateShowcardOrder(device.path(), order, FileReplaceSteps::system(), {}, loaded),
                 PlaylistChangedError);
    updateShowcardOrder(device.path(), order, FileReplaceSteps::system(), {}, std::nullopt, true);
    EXPECT_EQ(parseJsonObject(readFile(path))["order"], Json::parse(R"(["b","a"])"));

    // An object of wrong member types keeps what it still says: its folder, its other members.
    device.dir.write("showcard.json", R"({"brightness":3,"scenes":"animations","order":"a"})");
    updateShowcardOrder(device.path(), order, FileReplaceSteps::system(), {}, std::nullopt, true);
    EXPECT_EQ(parseJsonObject(readFile(path)),
              Json::parse(R"({"scenes":"animations","order":["b","a"],"brightness":3})"));
}

// Only what the playlist holds makes it damaged: one the user may not read, or the drive
// cannot give, is nobody's to overwrite.
TEST(DamagedContentTest, APlaylistThatCannotBeReadAtAllIsNeverReplaced) {
    const FixtureDevice device(SceneFiles{{"a.json", "{}"}});
    const SceneOrder order{{"a", "a.json"}};
    const std::string path = device.path() + "/showcard.json";
    const std::string before = readFile(path);
    const struct {
        const char* failure;
        bool replaceable;
    } cases[] = {
        {"Cannot open file /d/showcard.json: Permission denied", false},
        {"Cannot read file /d/showcard.json: Input/output error", false},
        {"Cannot read file /d/showcard.json: File too large", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        const auto failing = [&](const std::string& file) -> std::string {
            if (file == path)
                throw ContentError(c.failure);
            return readFile(file);
        };
        EXPECT_EQ(SceneScan(device.path(), failing).playlistReplaceable(), c.replaceable);
        if (!c.replaceable) {
            EXPECT_THROW(updateShowcardOrder(device.path(), order, FileReplaceSteps::system(),
                                             failing, std::nullopt, true),
                         ContentError);
            EXPECT_EQ(readFile(path), before);
        }
    }
    // A damaged playlist naming a folder the device lacks offers the usual one's scenes.
    device.dir.write("showcard.json", R"({"scenes":"nowhere","order":5})");
    EXPECT_EQ(loadSceneOrderFromDevice(device.path()).availableScenes, (Names{"a.json"}));
}

// A scene file is its own file: it can be edited while the playlist waits to be replaced.
TEST(DamagedContentTest, AScenesTextIsEditedUnderADamagedPlaylist) {
    const FixtureDevice device(SceneFiles{{"t.json", R"({"name":"T","frames":[[["text","old"]]]})"}});
    device.dir.write("showcard.json", "{");
    const TextUpdateOutcome outcome = updateTextAnimationFile("t.json", "new", device.path());
    EXPECT_TRUE(outcome.written) << outcome.failure;
    EXPECT_NE(readFile(device.scene("t.json")).find("\"new\""), std::string::npos);
    EXPECT_EQ(readFile(device.path() + "/showcard.json"), "{");
}

}  // namespace
}  // namespace lanternmoth
