/*
 * Checks what a scene is called, what text it shows and whether it may be edited, for scene files
 * on a device and for the stock scenes bundled with the app. Device lookups go from the playlist
 * to the scenes folder to the JSON in its files; on a miss or a bad file they fall back to the
 * name asked for, or to false, instead of throwing. The last test puts the same questions through
 * one shared SceneScan and counts the file reads.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <map>

#include "content/scene_lookups.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::FixtureStock;
using testing::listedFirst;
using testing::TempDir;

// A fresh device for each caller, since the tests overwrite its playlist. Most files are spoiled
// in one way: a blank, numeric or absent name, a null or numeric text, or no JSON at all. In
// numtext.json the string "kept" stands third, to show that the search for text does not go on
// past the item right after "text".
FixtureDevice lookupDevice() {
    return FixtureDevice({
        {"trimmed.json", R"({"name":"  Sunrise  ","frames":[[["text","Good morning"]]]})"},
        {"blank.json", R"({"name":"   ","frames":[]})"},
        {"number.json", R"({"name":7,"frames":[[["text","seven"]]]})"},
        {"noname.json", R"({"frames":[[["fill",[0,0,0]]]]})"},
        {"nulltext.json", R"({"name":"Null Text","frames":[[["text",null]]]})"},
        {"numtext.json", R"({"name":"Num Text","frames":[[["text",5,"kept"]]]})"},
        {"broken.json", "{not json"},
        {"intro.night.json",
         R"({"name":"Night","frames":[[["text","Night falls"]],[["wait",1]]]})"},
        {"README", "plain text"},
    });
}

TEST(SceneLookupsTest, SceneNameFromDeviceTrimsOrFallsBackToNameWithoutJson) {
    const FixtureDevice device = lookupDevice();
    // A usable "name" wins over the file name, so intro.night.json gives "Night". A name that is
    // blank after trimming, not a string or absent gives the file name without ".json", as does a
    // file that is missing or cannot be parsed.
    const struct {
        const char* fileName;
        const char* expected;
    } cases[] = {
        {"trimmed.json", "Sunrise"},         {"blank.json", "blank"},
        {"number.json", "number"},           {"noname.json", "noname"},
        {"broken.json", "broken"},           {"intro.night.json", "Night"},
        {"missing.json", "missing"},         {"README", "README"},
        {"../showcard.json", "../showcard"},  // never read: not a listed scene file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getSceneNameFromDevice(c.fileName, device.path()), c.expected) << c.fileName;
    }
    TempDir noPlaylist;
    EXPECT_EQ(getSceneNameFromDevice("intro.json", noPlaylist.path()), "intro");
    // A playlist that cannot be read still leaves its scenes folder to be looked in.
    device.dir.write("showcard.json", R"({"scenes":5})");
    EXPECT_EQ(getSceneNameFromDevice("trimmed.json", device.path()), "Sunrise");
    // This playlist is readable but names a folder that does not exist. The lookup must not go
    // back to "animations", where trimmed.json still lies, so the answer is the fallback "trimmed"
    // and not "Sunrise".
    device.dir.write("showcard.json", R"({"scenes":"nowhere"})");
    EXPECT_EQ(getSceneNameFromDevice("trimmed.json", device.path()), "trimmed");
}

TEST(SceneLookupsTest, TextContentFromDeviceStripsJsonOnlyForMissingFiles) {
    const FixtureDevice device = lookupDevice();
    // The fallback shows what went wrong: a file that exists but yields no text gives its whole
    // name, "broken.json", while one that does not exist loses the ending, "missing". README reads
    // the same either way.
    const struct {
        const char* fileName;
        const char* expected;
    } cases[] = {
        {"trimmed.json", "Good morning"},
        {"nulltext.json", "nulltext.json"},
        {"noname.json", "noname.json"},
        {"broken.json", "broken.json"},
        {"numtext.json", "numtext.json"},
        {"missing.json", "missing"},
        {"README", "README"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getTextContentFromDevice(c.fileName, device.path()), c.expected) << c.fileName;
    }
    TempDir noPlaylist;
    // No playlist counts as a missing file, so the ending is dropped.
    EXPECT_EQ(getTextContentFromDevice("intro.json", noPlaylist.path()), "intro");
    // A playlist that cannot be read still leaves its folder's files to be read.
    device.dir.write("showcard.json", "[]");
    EXPECT_EQ(getTextContentFromDevice("trimmed.json", device.path()), "Good morning");
    // Without a folder to read in, that is a failure, not a missing file.
    std::filesystem::rename(device.path() + "/animations", device.path() + "/elsewhere");
    EXPECT_EQ(getTextContentFromDevice("trimmed.json", device.path()), "trimmed.json");
}

// The name is compared as stored, without trimming or folding case, and a numeric name is not
// turned into text, so "7" finds nothing. Two files are called "Late": the one whose frame is the
// number 3 is passed over, so late.json answers whichever of them is listed first. When no text is
// found, the display name itself comes back.
TEST(SceneLookupsTest, TextContentFromDisplayNameComparesExactlyAndPassesOverBadFiles) {
    const FixtureDevice device({
        {"sunrise.json", R"({"name":"Sunrise","frames":[[["text","Good morning"]]]})"},
        {"nulltext.json", R"({"name":"Null Text","frames":[[["text",null]]]})"},
        {"numberframe.json", R"({"name":"Late","frames":[3]})"},
        {"late.json", R"({"name":"Late","frames":[[["text","late text"]]]})"},
        {"numtext.json", R"({"name":"Num","frames":[[["text",5]]]})"},
        {"numname.json", R"({"name":7,"frames":[[["text","seven"]]]})"},
    });
    const struct {
        const char* displayName;
        const char* expected;
    } cases[] = {
        {"Sunrise", "Good morning"},
        {"Sunrise ", "Sunrise "},
        {"sunrise", "sunrise"},
        {"Null Text", "Null Text"},
        {"Late", "late text"},
        {"Num", "Num"},
        {"7", "7"},
        {"Nobody", "Nobody"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getTextContentFromDisplayNameDevice(c.displayName, device.path()), c.expected)
            << c.displayName;
    }
    TempDir noPlaylist;
    EXPECT_EQ(getTextContentFromDisplayNameDevice("Sunrise", noPlaylist.path()), "Sunrise");
}

TEST(SceneLookupsTest, FirstListedFileOfOneNameDecides) {
    const FixtureDevice device({
        {"plain.json", R"({"name":"Twin","frames":[[["fill",1]]]})"},
        {"texty.json", R"({"name":"Twin","frames":[[["text","second"]]]})"},
    });
    // Directory order differs between systems, so the expected result is worked out from the order
    // found here. If plain.json comes first, its well-formed "fill" frame ends the search: the
    // text is "Twin" and the name test is false. If texty.json comes first, they are "second" and
    // true.
    const bool plainFirst = listedFirst(device.path(), "plain.json", "texty.json") == "plain.json";
    EXPECT_EQ(getTextContentFromDisplayNameDevice("Twin", device.path()),
              plainFirst ? "Twin" : "second");
    EXPECT_EQ(isTextAnimationBySceneNameFromDevice("Twin", device.path()), !plainFirst);
}

// Pins the empty list, and with it that isMyScene refuses a name that device scenes do use.
TEST(SceneLookupsTest, MyScenesAreEmptySoNothingIsAMyScene) {
    EXPECT_TRUE(MyScenesService().getScenes().empty());
    EXPECT_FALSE(isMyScene(""));
    EXPECT_FALSE(isMyScene("Sunrise"));
}

// The a_ and b_ prefixes give the twins the same order by name as in this list, so a_twin.json is
// first either way. notes.txt holds a valid scene on purpose: a lookup by its key opens it, while
// searches by display name or text skip it for its ending.
FixtureStock lookupStock() {
    return FixtureStock({
        {"a_twin.json", R"({"name":"Stock Twin","frames":[[["text","A"]],[["wait",1]]]})"},
        {"b_twin.json", R"({"name":"Stock Twin","frames":[[["text","B"]]]})"},
        {"bare.json", R"({"name":"Bare","frames":[[["text"]]]})"},
        {"greet.json", R"({"name":"  Hi  ","frames":[[["text","Hello!"]]]})"},
        {"nulltext.json", R"({"frames":[[["text",null]]]})"},
        {"broken.json", "nope"},
        {"notes.txt", R"({"name":"Notes","frames":[[["text","from txt"]]]})"},
    });
}

TEST(StockScenesTest, NamesAndTextsWithTheirFallBacks) {
    const FixtureStock stock = lookupStock();
    const StockScenes& s = *stock.scenes;
    // Names fall back as on the device, but texts do not: a missing stock file keeps its whole
    // name, "missing.json", where the device lookup would give "missing". In bare.json nothing
    // follows "text", so its text falls back too although its name is good.
    const struct {
        const char* fileName;
        const char* name;
        const char* text;
    } cases[] = {
        {"greet.json", "Hi", "Hello!"},
        {"nulltext.json", "nulltext", "nulltext.json"},
        {"broken.json", "broken", "broken.json"},
        {"bare.json", "Bare", "bare.json"},
        {"Sunrise", "Sunrise", "Sunrise"},  // a display name passed in comes back
        {"missing.json", "missing", "missing.json"},
        {"../../greet.json", "../../greet", "../../greet.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.getSceneNameFromBundledAsset(c.fileName), c.name) << c.fileName;
        EXPECT_EQ(s.getTextContentFromFileName(c.fileName), c.text) << c.fileName;
    }
}

TEST(StockScenesTest, TextAnimationTests) {
    const FixtureStock stock = lookupStock();
    const StockScenes& s = *stock.scenes;
    // A stock text animation has exactly one frame, and that frame's first item begins with
    // "text".
    EXPECT_TRUE(s.isTextAnimation("greet.json"));
    EXPECT_TRUE(s.isTextAnimation("bare.json"));     // second item not needed
    EXPECT_FALSE(s.isTextAnimation("a_twin.json"));  // two frames
    EXPECT_TRUE(s.isTextAnimation("notes.txt"));     // looked up by key, whatever its ending
    EXPECT_FALSE(s.isTextAnimation("broken.json"));
    EXPECT_FALSE(s.isTextAnimation("missing.json"));

    // The first stock scene of a name decides, even when it fails and the second would pass.
    EXPECT_FALSE(s.isTextAnimationByDisplayName("Stock Twin"));
    EXPECT_TRUE(s.isTextAnimationByDisplayName("Bare"));
    // getSceneNameFromBundledAsset gives this scene's name trimmed, as "Hi", so a label taken from
    // there does not find the scene here.
    EXPECT_FALSE(s.isTextAnimationByDisplayName("Hi"));     // exact: "  Hi  " is stored
    EXPECT_FALSE(s.isTextAnimationByDisplayName("Notes"));  // not a ".json" stock scene

    EXPECT_TRUE(s.isTextAnimationByTextContent("Hello!"));
    EXPECT_TRUE(s.isTextAnimationByTextContent("A"));  // frames not counted here
    EXPECT_FALSE(s.isTextAnimationByTextContent("hello!"));
    EXPECT_FALSE(s.isTextAnimationByTextContent("from txt"));
    // The file name is what getTextContentFromFileName falls back to for this scene. It must not
    // be taken for text the scene really holds.
    EXPECT_FALSE(s.isTextAnimationByTextContent("nulltext.json"));
}

TEST(StockScenesTest, TheAppsOwnStockScenes) {
    // Reads the app's real assets from a folder fixed at build time, so renaming one of these
    // scenes or changing its frames means changing the expectations below.
    FolderAssetBundle bundle(LANTERNMOTH_ASSETS_DIR);
    const StockScenes stock(bundle);
    EXPECT_EQ(stock.getSceneNameFromBundledAsset("greeting.json"), "Hello There");
    EXPECT_EQ(stock.getSceneNameFromBundledAsset("fireflies.json"), "fireflies");
    EXPECT_TRUE(stock.isTextAnimation("greeting.json"));
    EXPECT_FALSE(stock.isTextAnimation("intro.night.json"));  // two frames
    EXPECT_FALSE(stock.isTextAnimationByDisplayName("Night Intro"));
    EXPECT_TRUE(stock.isTextAnimationByTextContent("Night falls"));
}

// The device rule differs from the stock rule in two ways, so the two cannot share one check. Here
// "text" needs a second item of whatever type, so "Short" fails although the stock scene "Bare"
// passes. Frames are not counted, so "Two" passes although a two-frame stock scene fails. A null
// or numeric frame means no match, not an exception.
TEST(SceneLookupsTest, DeviceTextAnimationTests) {
    const FixtureDevice device({
        {"numtext.json", R"({"name":"Num Text","frames":[[["text",5]]]})"},
        {"twoframes.json", R"({"name":"Two","frames":[[["text","x"]],[["wait",1]]]})"},
        {"short.json", R"({"name":"Short","frames":[[["text"]]]})"},
        {"numberframe.json", R"({"name":"Late","frames":[3]})"},
        {"late.json", R"({"name":"Late","frames":[[["text","late text"]]]})"},
        {"nullframe.json", R"({"name":"Null Frame","frames":[null]})"},
        {"numname.json", R"({"name":7,"frames":[[["text","seven"]]]})"},
    });
    const std::string& d = device.path();
    const struct {
        const char* displayName;
        bool byName;
        bool byText;
    } cases[] = {
        {"Num Text", true, false},  // second item not examined by the name test
        {"Two", true, false},       // frames not counted on the device
        {"Short", false, false},      {"Late", true, false}, {"late text", false, true},
        {"Null Frame", false, false}, {"7", false, false},   {"seven", false, true},
    };
    // Each string is asked about both as a scene name and as a text, so "late text" passes the
    // second test alone. "seven" is found by its text even though that file's name is a number,
    // which the text test does not look at.
    for (const auto& c : cases) {
        EXPECT_EQ(isTextAnimationBySceneNameFromDevice(c.displayName, d), c.byName)
            << c.displayName;
        EXPECT_EQ(isTextAnimationByTextContentFromDevice(c.displayName, d), c.byText)
            << c.displayName;
    }
    TempDir noPlaylist;
    EXPECT_FALSE(isTextAnimationBySceneNameFromDevice("Late", noPlaylist.path()));
    EXPECT_FALSE(isTextAnimationByTextContentFromDevice("late text", noPlaylist.path()));
}

TEST(SceneLookupsTest, EditableWhenAnyTestSaysSo) {
    const FixtureStock stock = lookupStock();
    const FixtureDevice device({
        {"mine.json", R"({"name":"Mine","frames":[[["text","my words"]],[["wait",1]]]})"},
        {"pixels.json", R"({"name":"Pixels","frames":[[["fill",1]]]})"},
    });
    // One passing test is enough. "Mine" has two frames and would fail the stock rule, but the
    // device rule lets it through. "Stock Twin" stays false because a_twin.json decides for that
    // name, even though b_twin.json has a single text frame.
    const struct {
        const char* displayName;
        bool editable;
    } cases[] = {
        {"Bare", true},      // a stock text animation by name
        {"Hello!", true},    // a stock scene's text
        {"my words", true},  // a device scene's text
        {"Mine", true},      // a device scene beginning with "text"
        {"Pixels", false},
        {"Stock Twin", false},  // the first stock scene of that name is no text animation
        {"Nothing", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isEditableSceneWithDevice(c.displayName, device.path(), *stock.scenes),
                  c.editable)
            << c.displayName;
    }
    TempDir noPlaylist;
    // Without a playlist the device tests answer false and the stock tests still count, so stock
    // text stays editable while "Mine" does not.
    EXPECT_TRUE(isEditableSceneWithDevice("Hello!", noPlaylist.path(), *stock.scenes));
    EXPECT_FALSE(isEditableSceneWithDevice("Mine", noPlaylist.path(), *stock.scenes));

    // A device file shown under a stock text animation's name or text answers for itself
    // (a deliberate change: the stock scenes used to make it editable).
    const FixtureDevice namesakes({
        {"bare.json", R"({"name":"Bare","frames":[[["fill",1]]]})"},
        {"hello.json", R"({"name":"Hello!","frames":[[["fill",2]]]})"},
    });
    // Neither file begins with "text", so the device's answer is no. Both names are editable in
    // the table above, where no device file bears them.
    EXPECT_FALSE(isEditableSceneWithDevice("Bare", namesakes.path(), *stock.scenes));
    EXPECT_FALSE(isEditableSceneWithDevice("Hello!", namesakes.path(), *stock.scenes));
}

TEST(SceneLookupsTest, OneRefreshReadsEachSceneFileOnce) {
    std::vector<std::pair<std::string, std::string>> scenes;
    for (int i = 0; i < 20; ++i) {
        // For i = 3 this makes s3.json with the name "Scene 3" and the text "t3".
        scenes.emplace_back("s" + std::to_string(i) + ".json",
                            R"({"name":"Scene )" + std::to_string(i) +
                                R"(","frames":[[["text","t)" + std::to_string(i) + R"("]]]})");
    }
    const FixtureDevice device(scenes);
    const FixtureStock stock = lookupStock();

    std::map<std::string, int> reads;
    // The scan reads through this function, which counts by path. It holds a reference to reads,
    // so the map has to be declared before the scan and outlive it.
    SceneScan scan(device.path(), [&](const std::string& path) {
        ++reads[path];
        return testing::readFile(path);
    });
    // The lookups share the one scan; a scan for each question would read the files again.
    SceneLookups lookups(scan, *stock.scenes);
    // Every entry's label and editability, every available row's name and text: the
    // questions of one editor refresh, including names that match nothing.
    for (int i = 0; i < 25; ++i) {
        // Names 20 to 24 match no file. A miss has to go through all the scenes, so it would show
        // up as extra reads if the scan did not keep what it had read. The answers are ignored
        // here, since the counts alone are under test.
        const std::string name = "Scene " + std::to_string(i);
        lookups.getTextContentFromDisplayNameDevice(name);
        lookups.isEditableSceneWithDevice(name);
    }
    for (const std::string& fileName : scan.fileNames()) {
        lookups.getSceneNameFromDevice(fileName);
        lookups.getTextContentFromDevice(fileName);
    }
    // The map's size gives the number of different paths, 20 + 1. It would stay 21 if a file were
    // read twice, which is why the loop below checks each count as well.
    EXPECT_EQ(reads.size(), 21u);  // the playlist and the 20 scene files
    for (const auto& [path, count] : reads)
        EXPECT_EQ(count, 1) << path;
    // filesRead leaves the playlist out, hence 20 and not 21.
    EXPECT_EQ(scan.filesRead(), 20u);
}

}  // namespace
}  // namespace lanternmoth
