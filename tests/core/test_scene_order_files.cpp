/*
 * Runs playlist loading and saving against real scene files in fixture folders. Loading turns each
 * value of the playlist's "order" into entries that pair a display name with a file name, while
 * saving turns such entries back into base names inside showcard.json. The later tests chain the
 * two through a SceneOrderEditor: load, edit, save, load again, so that a mismatch between the
 * directions shows as lost, swapped or multiplied entries. Two tests put a counting reader in
 * place of the plain file read to bound the number of reads.
 */
#include <gtest/gtest.h>

#include <map>

#include "content/content_error.h"
#include "content/json_file.h"
#include "editor/scene_order_editor.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::FixtureStock;
using testing::listedFirst;
using testing::readFile;
using testing::SceneFiles;
using Names = std::vector<std::string>;

Names displayNames(const SceneOrder& order) {
    Names names;
    for (const OrderEntry& entry : order)
        names.push_back(entry.displayName);
    return names;
}

// Reads the raw "order" from disk without going through the loader, so a save can be checked by
// which files it names even when display names are equal. The entries must be strings, as they are
// after a save.
Names playlistOrder(const FixtureDevice& device) {
    const Json playlist = parseJsonObject(readFile(device.path() + "/showcard.json"));
    Names order;
    for (const auto& entry : playlist["order"])
        order.push_back(entry.get<std::string>());
    return order;
}

// Replaces the whole showcard.json and leaves the scene files as they are, so one device can be
// tried with several playlists in turn.
void setPlaylist(const FixtureDevice& device, const std::string& json) {
    device.dir.write("showcard.json", json);
}

TEST(SceneOrderLoadingTest, EntriesStandForFilesByBaseOrWholeName) {
    const FixtureDevice device(SceneFiles{
        {"sunrise.json", R"({"name":"Sunrise"})"},
        {"sunrise.bak", R"({"name":"Backup"})"},
        {"empty.json", R"({"name":""})"},
        {"numbered.json", R"({"name":5})"},
        {"7.txt", R"({"name":"  Seven  "})"},
        {"broken.json", "{"},
        {".hidden", R"({"name":"Hidden"})"},
    });
    // The bare 7 is a JSON number, yet it has to find 7.txt just as the string "7" would.
    setPlaylist(device, R"({"order":["sunrise","sunrise.json","empty",7,"numbered","broken",
                                     "missing",""]})");
    // The order in which a folder lists its files is up to the file system, so the expectation for
    // two files sharing the base name "sunrise" is taken from the actual listing.
    const bool jsonFirst =
        listedFirst(device.path(), "sunrise.json", "sunrise.bak") == "sunrise.json";
    const Names both = jsonFirst ? Names{"Sunrise", "Backup"} : Names{"Backup", "Sunrise"};
    Names expected = both;
    // After the two matches of "sunrise", the other seven values give one entry each. An empty
    // name is kept as it is and spaces are not trimmed, while a name that is not a string, a file
    // that does not parse and a missing file all fall back to the base name. The last value, "",
    // matches .hidden, because a base name ends at the first dot.
    for (const char* name : {"Sunrise", "", "  Seven  ", "numbered", "broken", "missing", "Hidden"})
        expected.push_back(name);
    const SceneOrder order = getOrderedSceneFilesFromDevice(device.path());
    EXPECT_EQ(displayNames(order), expected);
    EXPECT_EQ(order[2].fileName, "sunrise.json");  // matched by its whole name
    EXPECT_EQ(order.back().fileName, ".hidden");   // the empty base name
}

TEST(SceneOrderLoadingTest, ALongPlaylistReadsEachSceneFileOnce) {
    const FixtureDevice device(SceneFiles{{"a.json", R"({"name":"A"})"}, {"b.json", "{}"}});
    std::string order;
    // Even positions name b.json in full and odd ones name a.json by its base, so both kinds of
    // lookup are repeated 50000 times.
    for (int i = 0; i < 100000; ++i)
        order += std::string(i ? "," : "") + (i % 2 ? "\"a\"" : "\"b.json\"");
    setPlaylist(device, R"({"order":[)" + order + "]}");
    std::map<std::string, int> reads;
    // The scan reads through this function, so a second read of the same path would raise its
    // count to 2.
    SceneScan scan(device.path(), [&](const std::string& path) {
        ++reads[path];
        return readFile(path);
    });
    const SceneOrder loaded = getOrderedSceneFiles(scan);
    ASSERT_EQ(loaded.size(), 100000u);
    // b.json holds no "name", so its entry shows the base name "b".
    EXPECT_EQ(loaded[0], (OrderEntry{"b", "b.json"}));
    EXPECT_EQ(loaded[1], (OrderEntry{"A", "a.json"}));
    for (const auto& [path, count] : reads)
        EXPECT_EQ(count, 1) << path;
}

TEST(SceneOrderLoadingTest, FailuresGiveEmptyListsAndAvailableScenesAreSorted) {
    const FixtureDevice device(
        SceneFiles{{"b.json", "{}"}, {"A.json", "{}"}, {"a.json", "{}"}, {"sub/c.json", "{}"}});
    setPlaylist(device, R"({"order":["a"]})");  // no "scenes": the "animations" folder
    // Sorting goes by character code, which puts "A.json" before "a.json", and sub/c.json is left
    // out because the folder is not searched in depth.
    EXPECT_EQ(loadAvailableScenesFromDevice(device.path()), (Names{"A.json", "a.json", "b.json"}));
    EXPECT_EQ(getOrderedSceneFilesFromDevice(device.path()).size(), 1u);

    // The first folder does not exist and the second leads out of the device. Either way both
    // lists come back empty and nothing is thrown.
    for (const char* playlist : {R"({"scenes":"elsewhere","order":["a"]})",
                                 R"({"scenes":"../..","order":["a"]})"}) {
        setPlaylist(device, playlist);
        EXPECT_TRUE(getOrderedSceneFilesFromDevice(device.path()).empty()) << playlist;
        EXPECT_TRUE(loadAvailableScenesFromDevice(device.path()).empty()) << playlist;
    }
    // A playlist that cannot be read has no order, but its folder's scenes are offered, so
    // that a new playlist can be made from them.
    for (const char* playlist : {"[]", "{"}) {
        setPlaylist(device, playlist);
        EXPECT_TRUE(getOrderedSceneFilesFromDevice(device.path()).empty()) << playlist;
        EXPECT_EQ(loadAvailableScenesFromDevice(device.path()), (Names{"A.json", "a.json", "b.json"}))
            << playlist;
    }
    const FixtureDevice emptyFolder(SceneFiles{});
    // The third member of the expected entry is the playlist's own value, kept because there is no
    // file name to stand for it.
    setPlaylist(emptyFolder, R"({"order":["a"]})");
    // An entry without its file is still in the order, as a missing one.
    EXPECT_EQ(getOrderedSceneFilesFromDevice(emptyFolder.path()),
              (SceneOrder{{"a", std::nullopt, Json("a")}}));
    EXPECT_TRUE(loadAvailableScenesFromDevice(emptyFolder.path()).empty());
}

TEST(SceneOrderLoadingTest, ADroppedSceneShowsItsDeviceName) {
    const FixtureDevice device(SceneFiles{{"b.json", R"({"name":"Bee"})"}, {"c.json", "{"}});
    const FixtureStock stock(
        SceneFiles{{"b.json", R"({"name":"Bumble"})"}, {"gone.json", R"({"name":"Stock Gone"})"}});
    // The device's file decides when it exists: "Bee" wins over the stock's "Bumble", and the
    // unreadable c.json shows its base name. The stock's name is used for gone.json, which the
    // device lacks, and that entry gets no file name.
    SceneScan scan(device.path());
    EXPECT_EQ(droppedSceneEntry(scan, *stock.scenes, "b.json"), (OrderEntry{"Bee", "b.json"}));
    EXPECT_EQ(droppedSceneEntry(scan, *stock.scenes, "c.json"), (OrderEntry{"c", "c.json"}));
    EXPECT_EQ(droppedSceneEntry(scan, *stock.scenes, "gone.json"),
              (OrderEntry{"Stock Gone", std::nullopt}));
}

TEST(SceneOrderSavingTest, WritesBaseNamesAndKeepsTheRestOfThePlaylist) {
    const FixtureDevice device(SceneFiles{
        {"a.json", R"({"name":"A"})"},
        {"b.json", R"({"name":"B"})"},
        {"noname.json", R"({"frames":[]})"},
    });
    setPlaylist(device, R"({"brightness":3,"order":["a","b"],"scenes":"animations"})");
    const SceneOrder order{{"B", "b.json"},
                           {"A", std::nullopt},       // mapped by its name
                           {"noname", std::nullopt},  // matches nothing: written as is
                           {"Nowhere.json", std::nullopt},
                           {"Nowhere", std::nullopt}};
    // Extensions are dropped on the way out, so "Nowhere.json" and "Nowhere" are both written as
    // "Nowhere" and neither is merged away. The members the save does not own follow "scenes" and
    // "order", which moves "brightness" from first place to last.
    updateShowcardOrder(device.path(), order);
    EXPECT_EQ(readFile(device.path() + "/showcard.json"), R"({
  "scenes": "animations",
  "order": [
    "b",
    "a",
    "noname",
    "Nowhere",
    "Nowhere"
  ],
  "brightness": 3
})");
    // A playlist without "scenes" gets the default folder name written out by the save.
    setPlaylist(device, R"({"order":[]})");
    updateShowcardOrder(device.path(), order);
    EXPECT_EQ(parseJsonObject(readFile(device.path() + "/showcard.json"))["scenes"], "animations");
}

TEST(SceneOrderSavingTest, FailuresLeaveThePlaylistAlone) {
    const FixtureDevice device(SceneFiles{{"a.json", R"({"name":"A"})"}});
    testing::TempDir bare;
    try {
        updateShowcardOrder(bare.path(), {});
        // FAIL() returns from the test instead of throwing a ContentError, so the handler below
        // cannot swallow it.
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "Exception: showcard.json not found");
    }
    const std::string playlist = R"({"scenes":"nowhere","order":["a"]})";
    setPlaylist(device, playlist);
    try {
        updateShowcardOrder(device.path(), {{"A", "a.json"}});
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "Exception: Scenes directory not found");
    }
    // The comparison is on the raw text, so even a mere change of layout by the failed save would
    // show.
    EXPECT_EQ(readFile(device.path() + "/showcard.json"), playlist);
    // An "order" of the wrong type makes the save throw instead of being replaced by the new list.
    setPlaylist(device, R"({"order":"a"})");
    EXPECT_THROW(updateShowcardOrder(device.path(), {{"A", "a.json"}}), ContentError);
    EXPECT_EQ(readFile(device.path() + "/showcard.json"), R"({"order":"a"})");
}

// Load, edit with the editor, save, load again: what the user sees after a reload.
Names afterSaveAndReload(const FixtureDevice& device,
                         const std::function<void(SceneOrderEditor&)>& edit) {
    // The playlist must load at least one entry unless the edit adds one: an empty first load
    // leaves currentOrder() without a value, and it is dereferenced for the save.
    SceneOrderEditor editor;
    editor.takeFirstLoadedOrder(getOrderedSceneFilesFromDevice(device.path()));
    edit(editor);
    updateShowcardOrder(device.path(), *editor.currentOrder());
    return displayNames(getOrderedSceneFilesFromDevice(device.path()));
}

TEST(SceneOrderSavingTest, EntriesOfOneNameKeepTheirOwnFiles) {
    const FixtureDevice device(SceneFiles{
        {"slot1.json", R"({"name":"Scrolling Text","frames":[[["text","one"]]]})"},
        {"slot2.json", R"({"name":"Scrolling Text","frames":[[["text","two"]]]})"},
        {"other.json", R"({"name":"Other"})"},
    });
    setPlaylist(device, R"({"order":["slot1","other","slot2"]})");
    afterSaveAndReload(device, [](SceneOrderEditor& e) {
        // The first call arms position 1, which is "other", and the second one deletes it.
        e._toggleOrDeleteAt(1);
        e._toggleOrDeleteAt(1);
    });
    EXPECT_EQ(playlistOrder(device), (Names{"slot1", "slot2"}));

    // The target position counts the list before the move, so 2 is the end of a list of two and
    // the entries swap. Both show "Scrolling Text", so a save that mapped names to files could not
    // tell slot1 from slot2.
    afterSaveAndReload(device, [](SceneOrderEditor& e) { e._onReorder(0, 2); });
    EXPECT_EQ(playlistOrder(device), (Names{"slot2", "slot1"}));
}

TEST(SceneOrderSavingTest, ARenamedDroppedSceneSurvivesAReload) {
    const FixtureDevice device(
        SceneFiles{{"a.json", R"({"name":"A"})"}, {"b.json", R"({"name":"Bee"})"}});
    const FixtureStock stock(SceneFiles{{"b.json", R"({"name":"Bumble"})"}});
    setPlaylist(device, R"({"order":["a"]})");
    const Names reloaded = afterSaveAndReload(device, [&](SceneOrderEditor& e) {
        SceneScan scan(device.path());
        // The entry carries the device's name "Bee" and the file b.json. Position 1 puts it after
        // A, and the save writes it as "b".
        e._handleExternalDrop(droppedSceneEntry(scan, *stock.scenes, "b.json"), 1);
    });
    EXPECT_EQ(reloaded, (Names{"A", "Bee"}));
}

TEST(SceneOrderSavingTest, ABaseNameOfSeveralFilesNeverMultipliesEntries) {
    const FixtureDevice device(SceneFiles{{"intro.json", R"({"name":"Intro"})"},
                                          {"intro.night.json", R"({"name":"Night"})"}});
    setPlaylist(device, R"({"order":["intro"]})");
    const Names first = displayNames(getOrderedSceneFilesFromDevice(device.path()));
    ASSERT_EQ(first.size(), 2u);
    // Both files have the base name "intro", so one playlist value loads as two entries. If the
    // save wrote "intro" for each of them, every cycle would double the list: 2, 4, 8.
    for (int cycle = 0; cycle < 3; ++cycle)
        EXPECT_EQ(afterSaveAndReload(device, [](SceneOrderEditor&) {}), first) << cycle;
}

TEST(SceneOrderSavingTest, EachSceneFileIsReadOncePerSave) {
    SceneFiles scenes;
    SceneOrder order;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "s" + std::to_string(i);
        scenes.emplace_back(name + ".json", R"({"name":"N)" + std::to_string(i) + R"("})");
        // Names run against the file numbers: the first entry is "N29", which belongs to s29.json.
        // With no file names given, the save has to look inside the scenes to map each entry.
        order.push_back({"N" + std::to_string(29 - i), std::nullopt});  // all mapped by name
    }
    const FixtureDevice device(scenes);
    std::map<std::string, int> reads;
    updateShowcardOrder(device.path(), order, FileReplaceSteps::system(),
                        [&](const std::string& path) {
                            ++reads[path];
                            return readFile(path);
                        });
    // Thirty scene files and showcard.json itself.
    EXPECT_EQ(reads.size(), 31u);
    for (const auto& [path, count] : reads)
        EXPECT_EQ(count, 1) << path;
    EXPECT_EQ(playlistOrder(device).front(), "s29");
}

}  // namespace
}  // namespace lanternmoth
