// What a save writes back for entries the playlist holds in ways the app did not write
// itself: entries without a scene file, entries in another letter case, entries found by
// name, and a playlist someone else changed while the editor was open.
#include <gtest/gtest.h>

#include "content/json_file.h"
#include "editor/scene_order_editor.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::listedFirst;
using testing::readFile;
using testing::SceneFiles;

Json savedOrder(const FixtureDevice& device) {
    return parseJsonObject(readFile(device.path() + "/showcard.json"))["order"];
}

std::vector<std::string> shownNames(const SceneOrder& order) {
    std::vector<std::string> names;
    for (const OrderEntry& entry : order)
        names.push_back(entry.displayName);
    return names;
}

TEST(PlaylistRoundTripTest, MissingAndCaseDifferentEntriesSurviveASave) {
    const FixtureDevice device(SceneFiles{
        {"sunrise.json", R"({"name":"Sunrise"})"},
        {"dusk.json", R"({"name":"Dusk"})"},
    });
    device.dir.write("showcard.json", R"({"order":["Sunrise","ghost",7,"dusk",null]})");
    const SceneOrder loaded = getOrderedSceneFilesFromDevice(device.path());
    ASSERT_EQ(shownNames(loaded), (std::vector<std::string>{"Sunrise", "ghost", "7", "Dusk", "null"}));
    EXPECT_EQ(loaded[0].fileName, "sunrise.json");  // as the gadget's FAT drive finds it
    EXPECT_FALSE(loaded[0].missing());
    EXPECT_TRUE(loaded[1].missing());
    EXPECT_TRUE(loaded[2].missing());
    EXPECT_FALSE(loaded[3].missing());

    // A change elsewhere in the order: every entry it did not touch is written as stored.
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder(loaded);
    EXPECT_FALSE(editor.hasUnsavedChanges());
    editor._onReorder(3, 0);
    updateShowcardOrder(device.path(), *editor.currentOrder());
    EXPECT_EQ(savedOrder(device), Json::parse(R"(["dusk","Sunrise","ghost",7,null])"));
    EXPECT_EQ(getOrderedSceneFilesFromDevice(device.path()).size(), 5u);

    // Deleting a missing entry is what removes it.
    editor._saveSucceeded(*editor.currentOrder());
    editor._toggleOrDeleteAt(2);
    editor._toggleOrDeleteAt(2);
    updateShowcardOrder(device.path(), *editor.currentOrder());
    EXPECT_EQ(savedOrder(device), Json::parse(R"(["dusk","Sunrise",7,null])"));
}

TEST(PlaylistRoundTripTest, AnExactMatchWinsAndCaseMatchesTakeTheFirstListedFile) {
    const FixtureDevice device(SceneFiles{
        {"Glow.json", R"({"name":"Upper"})"},
        {"glow.txt", R"({"name":"Lower"})"},
        {"wave.json", R"({"name":"Wave one"})"},
        {"WAVE.txt", R"({"name":"Wave two"})"},
    });
    device.dir.write("showcard.json", R"({"order":["Glow","WaVe"]})");
    const SceneOrder loaded = getOrderedSceneFilesFromDevice(device.path());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].fileName, "Glow.json");  // exact, never glow.txt
    EXPECT_EQ(loaded[1].fileName, listedFirst(device.path(), "wave.json", "WAVE.txt"));
}

TEST(PlaylistRoundTripTest, ACaseMatchThatWouldLeadElsewhereIsWrittenByItsFile) {
    const FixtureDevice device(SceneFiles{{"intro.json", R"({"name":"Intro"})"}});
    device.dir.write("showcard.json", R"({"order":["INTRO"]})");
    SceneOrder order = getOrderedSceneFilesFromDevice(device.path());
    ASSERT_EQ(order.size(), 1u);
    // Meanwhile a file with the exact name appears: "INTRO" would now stand for it.
    device.dir.write("animations/INTRO.json", R"({"name":"Other"})");
    updateShowcardOrder(device.path(), order);
    EXPECT_EQ(savedOrder(device), Json::parse(R"(["intro"])"));
}

TEST(PlaylistRoundTripTest, AnEntryMappedByNameKeepsTheWholeNameRule) {
    const FixtureDevice device(SceneFiles{
        {"intro.json", R"({"name":"Intro"})"},
        {"intro.night.json", R"({"name":"Night"})"},
    });
    device.dir.write("showcard.json", R"({"order":["intro.json"]})");
    // Dropped files that have gone since the drop: both mapped by their names.
    const SceneOrder order{{"Night", "gone.json"}, {"Intro", std::nullopt}};
    updateShowcardOrder(device.path(), order);
    EXPECT_EQ(savedOrder(device), Json::parse(R"(["intro.night.json","intro.json"])"));
    EXPECT_EQ(shownNames(getOrderedSceneFilesFromDevice(device.path())),
              (std::vector<std::string>{"Night", "Intro"}));
}

TEST(PlaylistRoundTripTest, APlaylistChangedSinceLoadingIsNotOverwritten) {
    const FixtureDevice device(SceneFiles{{"a.json", R"({"name":"A"})"}, {"b.json", R"({"name":"B"})"}});
    device.dir.write("showcard.json", R"({"order":["a","b"]})");
    const LoadedOrder loaded = loadSceneOrderFromDevice(device.path());
    ASSERT_EQ(loaded.playlistText, R"({"order":["a","b"]})");
    SceneOrder reordered{loaded.order[1], loaded.order[0]};

    const std::string changed = R"({"order":["a","b","wings"]})";
    device.dir.write("showcard.json", changed);
    EXPECT_THROW(updateShowcardOrder(device.path(), reordered, FileReplaceSteps::system(), {},
                                     loaded.playlistText),
                 PlaylistChangedError);
    EXPECT_EQ(readFile(device.path() + "/showcard.json"), changed);

    // Unchanged since loading: written, and the bytes written are what a reload reads.
    const std::string written = updateShowcardOrder(device.path(), reordered,
                                                    FileReplaceSteps::system(), {}, changed);
    EXPECT_EQ(readFile(device.path() + "/showcard.json"), written);
    EXPECT_EQ(savedOrder(device), Json::parse(R"(["b","a"])"));
}

}  // namespace
}  // namespace lanternmoth
