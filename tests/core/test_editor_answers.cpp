#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>

#include "editor/editor_answers.h"
#include "scene_fixtures.h"

namespace lanternmoth {

void PrintTo(const EntryAnswer& a, std::ostream* out) {
    *out << "{label \"" << a.label << "\", editable " << a.editable << ", damage \"" << a.damage
         << "\", standIn " << a.standIn << ", fileGone " << a.fileGone << "}";
}

void PrintTo(const AvailableSceneAnswer& a, std::ostream* out) {
    *out << "{title \"" << a.title << "\", text animation " << a.isTextAnimation << ", text \""
         << a.text << "\", drag \"" << a.dragLabel << "\", damage \"" << a.damage << "\", standIn "
         << a.textStandIn << "}";
}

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
        {{"two", std::nullopt}, {"two", true, {}}},  // no file of that name: a device text
        // Its own file gone: labelled as the first file of the name shows, but not
        // editable, since its edit rewrites its own file (a deliberate change: it used to
        // offer an edit that could only fail), and shown as not on the device.
        {{"Scrolling Text", "deleted.json"}, {}},
    };
    const bool slot1First =
        testing::listedFirst(device.path(), "slot1.json", "slot2.json") == "slot1.json";
    for (const auto& c : cases) {
        EntryAnswer expected = c.answer;
        if (expected.label.empty())
            expected = {slot1First ? "one" : "two", false, {}, false, true};
        EXPECT_EQ(answerEntry(scan, *stock.scenes, c.entry), expected) << c.entry.displayName;
    }
}

// The device's file answers for itself: a text scene is shown with its text whatever the
// stock scenes hold (a deliberate change: the stock scene of the file name used to decide).
TEST(EditorAnswersTest, AvailableScenesAnswerFromTheDevicesFiles) {
    const FixtureDevice device(SceneFiles{
        {"greet.json", R"({"name":" Hi there ","frames":[[["text","Device hello"]]]})"},
        {"mine.json", R"({"name":"Mine","frames":[[["text","only on device"]]]})"},
    });
    const FixtureStock stock(
        SceneFiles{{"greet.json", R"({"name":"Hi there","frames":[[["text","x"]]]})"}});
    SceneScan scan(device.path());
    EXPECT_EQ(answerAvailableScene(scan, *stock.scenes, "greet.json"),
              (AvailableSceneAnswer{"Hi there", true, "Device hello", "Hi there", {}}));
    EXPECT_EQ(answerAvailableScene(scan, *stock.scenes, "mine.json"),
              (AvailableSceneAnswer{"Mine", true, "only on device", "mine", {}}));
}

// Stock scenes of the names and file names the device's files use, one a text scene and
// one not: neither decides for a file the device has.
FixtureStock namesakeStock() {
    return FixtureStock(SceneFiles{
        {"greeting.json", R"({"name":"Hello There","frames":[[["text","Hello!"]]]})"},
        {"bare.json", R"({"name":"Bare","frames":[[["text","stock words"]]]})"},
        {"crlf.json", R"({"name":"Crlf","frames":[[["fill",3]]]})"},
    });
}

// Editable means the device's file has a text command, in whatever layout it is written.
TEST(EditorAnswersTest, TheDevicesFileAloneSaysWhetherItIsEditable) {
    const FixtureDevice device(SceneFiles{
        {"greeting.json", R"({"name":"Hello There","frames":[[["fill",[255,0,0]]]]})"},
        {"crlf.json",
         "{\r\n  \"name\": \"Crlf\",\r\n  \"frames\": [[[\"text\", \"crlf words\"]]]\r\n}\r\n"},
        {"one.json", R"({"name":"Crlf","frames":[[["text","one line"]]]})"},  // crlf.json's name
        {"four.json",
         "{\n    \"name\": \"Four\",\n    \"frames\": [\n        [\n            [\n"
         "                \"text\",\n                \"four words\"\n            ]\n"
         "        ]\n    ]\n}\n"},
        {"bom.json", "\xEF\xBB\xBF{\"name\":\"Bom\",\"frames\":[[[\"text\",\"bom words\"]]]}"},
        {"numtext.json", R"({"name":"Num","frames":[[["text",5]],[["wait",1]]]})"},
    });
    const FixtureStock stock = namesakeStock();
    SceneScan scan(device.path());
    const struct {
        const char* file;
        const char* name;
        bool editable;
        const char* label;    // the entry's
        const char* rowText;  // the panel row's first line, for a text scene
    } cases[] = {
        {"greeting.json", "Hello There", false, "Hello There", ""},  // a fill scene
        {"crlf.json", "Crlf", true, "crlf words", "crlf words"},
        {"one.json", "Crlf", true, "one line", "one line"},
        {"four.json", "Four", true, "four words", "four words"},
        {"bom.json", "Bom", true, "bom words", "bom words"},
        // A text command whose text is no string: editable, and shows no text.
        {"numtext.json", "Num", true, "Num", "(empty text)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const EntryAnswer byFile = answerEntry(scan, *stock.scenes, {c.name, c.file});
        EXPECT_EQ(byFile.editable, c.editable);
        EXPECT_EQ(byFile.label, c.label);
        // An entry that knows only its name is answered from the file showing that name.
        EXPECT_EQ(answerEntry(scan, *stock.scenes, {c.name, std::nullopt}).editable, c.editable);
        const AvailableSceneAnswer row = answerAvailableScene(scan, *stock.scenes, c.file);
        EXPECT_EQ(row.isTextAnimation, c.editable);
        EXPECT_EQ(row.text, c.rowText);
    }
    // A name no device file shows is still answered by the stock scenes.
    EXPECT_TRUE(answerEntry(scan, *stock.scenes, {"Bare", std::nullopt}).editable);

    // A file gone since the listing has no facts of its own: its stock namesake answers.
    SceneScan listedBefore(device.path());
    std::remove(device.scene("greeting.json").c_str());
    EXPECT_TRUE(answerAvailableScene(listedBefore, *stock.scenes, "greeting.json").isTextAnimation);
}

// A text the gadget shows as nothing never leaves a row blank: it shows the scene's name,
// or a word in brackets, as a stand-in the row draws in grey.
TEST(EditorAnswersTest, NoRowIsLeftBlank) {
    const FixtureDevice device(SceneFiles{
        {"empty.json", R"({"name":"Quiet","frames":[[["text",""]]]})"},
        {"spaces.json", R"({"name":"Spaces","frames":[[["text","  \t"]]]})"},
        {"null.json", R"({"name":"Null","frames":[[["text",null]]]})"},
        {"nameless.json", R"({"name":"","frames":[[["text",""]]]})"},
        {"blankfill.json", R"({"name":" ","frames":[[["fill",1]]]})"},
        {"said.json", R"({"name":"","frames":[[["text","Said"]]]})"},
    });
    const FixtureStock stock(SceneFiles{});
    SceneScan scan(device.path());
    const struct {
        const char* file;
        const char* name;
        EntryAnswer entry;
        const char* rowText;  // the panel row's first line ("" for a row showing its name)
        bool rowStandIn;
    } cases[] = {
        {"empty.json", "Quiet", {"Quiet", true, {}, true}, "(empty text)", true},
        {"spaces.json", "Spaces", {"Spaces", true, {}, true}, "(empty text)", true},
        {"null.json", "Null", {"Null", true, {}, true}, "(empty text)", true},
        {"nameless.json", "", {"(empty text)", true, {}, true}, "(empty text)", true},
        {"blankfill.json", " ", {"(no name)", false, {}, true}, "", false},
        {"said.json", "", {"Said", true, {}, false}, "Said", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(answerEntry(scan, *stock.scenes, {c.name, c.file}), c.entry);
        const AvailableSceneAnswer row = answerAvailableScene(scan, *stock.scenes, c.file);
        EXPECT_EQ(row.text, c.rowText);
        EXPECT_EQ(row.textStandIn, c.rowStandIn);
        EXPECT_FALSE(row.title.empty());
        EXPECT_FALSE(row.dragLabel.empty());
    }
    // A missing entry of a blank name is not blank either.
    EXPECT_EQ(answerEntry(scan, *stock.scenes, {"", std::nullopt, Json("")}),
              (EntryAnswer{"(no name)", false, {}, true}));
}

}  // namespace
}  // namespace lanternmoth
