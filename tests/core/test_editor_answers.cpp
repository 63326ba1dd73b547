/*
 * Checks the answers the editor gets for a playlist entry and for an available scene, from one
 * scan of a device folder and a stock of scenes. An entry with a file name is answered from that
 * file, so two entries of one name can differ; one without is looked up by what it displays.
 */
#include <gtest/gtest.h>

#include <map>

#include "editor/editor_answers.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::FixtureStock;
using testing::SceneFiles;

TEST(EditorAnswersTest, EntriesOfOneNameAnswerFromTheirOwnFiles) {
    const FixtureDevice device(SceneFiles{
        {"slot1.json", R"({"name":"Scrolling Text","frames":[[["text","one"]]]})"},
        {"slot2.json", R"({"name":"Scrolling Text","frames":[[["text","two"]]]})"},
        {"pixels.json", R"({"name":"Pixels","frames":[[["fill",1]]]})"},
    });
    const FixtureStock stock(SceneFiles{});
    SceneScan scan(device.path());
    const struct {
        OrderEntry entry;
        EntryAnswer answer;
    } cases[] = {
        {{"Scrolling Text", "slot1.json"}, {"one", true, {}}},
        {{"Scrolling Text", "slot2.json"}, {"two", true, {}}},
        {{"Pixels", "pixels.json"}, {"Pixels", false, {}}},
        {{"two", std::nullopt}, {"two", true, {}}},    // a device scene's text: editable by name
        {{"Scrolling Text", "deleted.json"}, {}},  // file gone: the first file of the name
    };
    // The last case names a file that is not there, so its answer comes from whichever Scrolling
    // Text file the folder lists first. That order can differ between file systems, so it is read
    // here; the case's empty label marks it for this substitution.
    const bool slot1First =
        testing::listedFirst(device.path(), "slot1.json", "slot2.json") == "slot1.json";
    for (const auto& c : cases) {
        EntryAnswer expected = c.answer;
        if (expected.label.empty())
            expected = {slot1First ? "one" : "two", true, {}};
        EXPECT_EQ(answerEntry(scan, *stock.scenes, c.entry), expected) << c.entry.displayName;
    }
}

TEST(EditorAnswersTest, AvailableScenesUseTheStockTestAndTheDeviceTexts) {
    const FixtureDevice device(SceneFiles{
        {"greet.json", R"({"name":" Hi there ","frames":[[["text","Device hello"]]]})"},
        {"mine.json", R"({"name":"Mine","frames":[[["text","only on device"]]]})"},
    });
    const FixtureStock stock(
        SceneFiles{{"greet.json", R"({"name":"Hi there","frames":[[["text","x"]]]})"}});
    SceneScan scan(device.path());
    // The blanks around the name in greet.json are gone from the answer. The stock has neither a
    // Mine nor a mine.json, so the second answer is false and its text stays empty although the
    // file holds one.
    EXPECT_EQ(answerAvailableScene(scan, *stock.scenes, "greet.json"),
              (AvailableSceneAnswer{"Hi there", true, "Device hello", "Hi there", {}}));
    EXPECT_EQ(answerAvailableScene(scan, *stock.scenes, "mine.json"),
              (AvailableSceneAnswer{"Mine", false, "", "mine", {}}));
}

}  // namespace
}  // namespace lanternmoth
