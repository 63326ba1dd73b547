/*
 * Runs text edits against scene files in throwaway device folders, then checks the returned
 * outcome, the logged error and the bytes left on disk. Edits come in two forms: one joined string
 * of name and text that is split at a bar, and a pair of separate optional values that is never
 * split. A scene is found by its file name or by the name inside its JSON, and the tests pin down
 * which file wins when several match. Failing edits must leave the files as they were, so those
 * tests read the files before and after the call.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "content/json_file.h"
#include "content/text_animation_update.h"
#include "scene_fixtures.h"
#include "util/log.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::listedFirst;
using testing::readFile;

// The part before the bar is trimmed and, if nothing is left, counts as no name; the part after it
// is kept as typed. So " New |  hi " gives the name "New" and the text "  hi ", with its spaces.
// Without a bar the whole string is text. Trimming also covers Unicode spaces such as U+00A0 and
// U+3000.
TEST(EditResultTest, SplitsAtTheFirstBar) {
    const struct {
        const char* editResult;
        // No value means the scene keeps its name, which is different from an empty name.
        std::optional<std::string> name;
        const char* text;
    } cases[] = {
        {"New|Hello", "New", "Hello"},
        {" New |  hi ", "New", "  hi "},
        {"|x", std::nullopt, "x"},
        {"   |x", std::nullopt, "x"},
        {"New|", "New", ""},
        {"New|a|b", "New", "a|b"},
        {"plain", std::nullopt, "plain"},
        {"\u00A0Nom\u3000|t", "Nom", "t"},
    };
    for (const auto& c : cases) {
        const EditResultParts parts = EditResultParts::split(c.editResult);
        EXPECT_EQ(parts.newName, c.name) << c.editResult;
        EXPECT_EQ(parts.newText, c.text) << c.editResult;
    }
}

// Captures what the logger writes while a test runs.
class LogCapture {
public:
    LogCapture() {
        // The logger outlives this object, so its switch is remembered here before being turned on
        // and is put back by the destructor.
        _wasEnabled = log().enabled();
        log().setEnabled(true);
        // The sink holds a pointer to this object, so the capture must stay where it was built
        // until its destructor detaches the sink.
        log().setSink([this](LogLevel level, const std::string& text) {
            // Error texts are joined without a separator, so tests search the result for a part
            // instead of comparing it whole.
            if (level == LogLevel::Error)
                _errors += text;
        });
    }
    ~LogCapture() {
        // Detached before the members go away, since a later log call would otherwise append to a
        // destroyed string. An earlier sink is not put back, so captures must not be nested.
        log().setSink(nullptr);
        log().setEnabled(_wasEnabled);
    }
    const std::string& errors() const { return _errors; }

private:
    bool _wasEnabled;
    std::string _errors;
};

// The text value is the number 17 on purpose: the edit must replace it even though it is no
// string. The colour list, the 1.0, the "wait" command and the "author" member are there to be
// kept.
const char* kGreeting = R"({
  "id": 4,
  "name": "Greeting",
  "frames": [
    [
      [
        "text",
        17,
        [
          255,
          0,
          0
        ],
        1.0
      ],
      [
        "wait",
        10
      ]
    ]
  ],
  "author": "Motte"
})";

TEST(TextAnimationUpdateTest, RewritesNameAndTextKeepingEverythingElse) {
    const FixtureDevice device(testing::SceneFiles{{"greeting.json", kGreeting}});
    // The scene is found by the name in its JSON, whose capital letter differs from the file name.
    ASSERT_TRUE(updateTextAnimationFile("Greeting", "Grüße|Hallo Welt", device.path()));
    EXPECT_EQ(readFile(device.scene("greeting.json")), R"({
  "id": 4,
  "name": "Grüße",
  "frames": [
    [
      [
        "text",
        "Hallo Welt",
        [
          255,
          0,
          0
        ],
        1.0
      ],
      [
        "wait",
        10
      ]
    ]
  ],
  "author": "Motte"
})");
}

// A scene without a text command is no longer renamed through the text edit (it used to
// be rewritten with the new name): the edit would write nothing the user typed as text.
TEST(TextAnimationUpdateTest, NameAddedLastAndSceneWithoutTextCommandNotRewritten) {
    const FixtureDevice device({
        {"noname.json", R"({"frames":[[["text","old"]]]})"},
        {"pixels.json", R"({"name":"Pixels","frames":[[["fill",1]]]})"},
    });
    ASSERT_TRUE(updateTextAnimationFile("noname.json", "Fresh|new", device.path()));
    // Parsing and dumping again leaves the spacing out of the comparison but keeps the order of
    // the members, so this still shows the name added after the frames.
    EXPECT_EQ(parseJsonObject(readFile(device.scene("noname.json"))).dump(),
              R"({"frames":[[["text","new"]]],"name":"Fresh"})");

    // The rename to "Dots" is refused together with the text: an edit is written as a whole or not
    // at all.
    const TextUpdateOutcome pixels =
        updateTextAnimationFile("Pixels", "Dots|ignored", device.path());
    EXPECT_FALSE(pixels);
    EXPECT_EQ(pixels.failure, kNoTextToChange);
    EXPECT_EQ(readFile(device.scene("pixels.json")),
              R"({"name":"Pixels","frames":[[["fill",1]]]})");
}

TEST(TextAnimationUpdateTest, ANamedFileIsRewrittenWhateverItsName) {
    const FixtureDevice device({
        {"echo.json", R"({"name":"Same echo","frames":[[["text","echo from JSON"]]]})"},
        {"echo.bak", R"({"name":"Same echo","frames":[[["text","echo from BAK"]]]})"},
    });
    const std::string json = readFile(device.scene("echo.json"));
    // The first braces say which scene is meant, by file name and then displayed name; the second
    // hold the new name and the new text. Both files share the displayed name, so only the file
    // name can tell them apart.
    ASSERT_TRUE(updateTextAnimation({"echo.bak", "Same echo"}, {std::nullopt, "BAK edited"},
                                    device.path()));
    EXPECT_EQ(readFile(device.scene("echo.bak")),
              R"({"name":"Same echo","frames":[[["text","BAK edited"]]]})");
    EXPECT_EQ(readFile(device.scene("echo.json")), json);

    // Its own file gone: the edit fails rather than rewrite the other scene of that name.
    std::remove(device.scene("echo.bak").c_str());
    // The displayed name still matches echo.json, yet it must not serve as a fallback once a file
    // name was given.
    const TextUpdateOutcome gone =
        updateTextAnimation({"echo.bak", "Same echo"}, {std::nullopt, "again"}, device.path());
    EXPECT_FALSE(gone);
    EXPECT_NE(gone.failure.find("Animation file not found: "), std::string::npos);
    EXPECT_EQ(readFile(device.scene("echo.json")), json);
}

TEST(TextAnimationUpdateTest, NameAndTextTravelApartSoBarsStayWhereTheyAre) {
    const FixtureDevice device(testing::SceneFiles{
        {"pipe.json", R"({"name":"Left|Right","frames":[[["text","Hello pipe"]]]})"}});
    // The empty second value leaves the file name alone to identify the scene. With no new name
    // given, the outcome reports the one already in the file, bar included.
    const TextUpdateOutcome textOnly =
        updateTextAnimation({"pipe.json", {}}, {std::nullopt, "Bye pipe"}, device.path());
    ASSERT_TRUE(textOnly);
    EXPECT_EQ(textOnly.displayName, "Left|Right");
    EXPECT_EQ(readFile(device.scene("pipe.json")),
              R"({"name":"Left|Right","frames":[[["text","Bye pipe"]]]})");

    // Joined into one string, these values would be split at the first bar and the name would end
    // up as "Up".
    ASSERT_TRUE(updateTextAnimation({"pipe.json", {}}, {"Up|Down", "a|b"}, device.path()));
    EXPECT_EQ(readFile(device.scene("pipe.json")),
              R"({"name":"Up|Down","frames":[[["text","a|b"]]]})");
}

TEST(TextAnimationUpdateTest, AFileKeptOnOneLineStaysOnOneLine) {
    // A long compact scene, as the gadget's own tools write them.
    std::string frames;
    // The first entry gets no comma before it, so the frames read
    // [["pixel",0,1.5,null]],[["pixel",1,1.5,null]] and so on.
    for (int i = 0; i < 2000; ++i)
        frames += std::string(i ? "," : "") + R"([["pixel",)" + std::to_string(i) + ",1.5,null]]";
    // The text command sits in the first frame, ahead of the generated ones. A spelling such as
    // 0.00001 shows whether numbers are carried over as written or printed anew.
    const std::string body =
        R"({"name":"Big","frames":[[["text","Hi",[1,2]]],)" + frames + R"(],"speed":0.00001})";
    // Whatever follows the object stays too: a text with two line breaks at its end used to
    // come back in the two-space layout, and now keeps its own like every other file.
    for (const std::string ending : {"", "\n", "\r\n", "\n\n"}) {
        const FixtureDevice device(testing::SceneFiles{{"big.json", body + ending}});
        ASSERT_TRUE(updateTextAnimation({"big.json", {}}, {std::nullopt, "Hello"}, device.path()));
        const std::string written = readFile(device.scene("big.json"));
        Json expected = parseJsonObject(body);
        // First frame, first command, second element: the place of the text behind the word
        // "text".
        expected["frames"][0][0][1] = "Hello";
        // Comparing parsed values first tells a wrong value apart from a mere change of layout,
        // which the byte comparison below catches.
        EXPECT_EQ(parseJsonObject(written), expected) << ending.size();
        std::string want = body;
        // The four bytes replaced are Hi with its two quotes.
        want.replace(want.find("\"Hi\""), 4, "\"Hello\"");
        EXPECT_EQ(written, want + ending);
    }
}

TEST(TextAnimationUpdateTest, BarsInTheTextKeepTheRename) {
    const FixtureDevice device(
        testing::SceneFiles{{"s.json", R"({"name":"Old","frames":[[["text","x"]]]})"}});
    ASSERT_TRUE(updateTextAnimationFile("s.json", "New|a|b", device.path()));
    EXPECT_EQ(parseJsonObject(readFile(device.scene("s.json"))).dump(),
              R"({"name":"New","frames":[[["text","a|b"]]]})");
    // Looking the scene up as "New" works only because the edit before renamed it. The empty part
    // before the bar then leaves that name in place.
    ASSERT_TRUE(updateTextAnimationFile("New", "|only text", device.path()));
    EXPECT_EQ(parseJsonObject(readFile(device.scene("s.json"))).dump(),
              R"({"name":"New","frames":[[["text","only text"]]]})");
}

TEST(TextAnimationUpdateTest, FirstListedFileOfTheNameIsChanged) {
    const FixtureDevice device({
        {"one.json", R"({"name":"Twin","frames":[[["text","1"]]]})"},
        {"two.json", R"({"name":"Twin","frames":[[["text","2"]]]})"},
    });
    // The order in which a folder lists its files depends on the file system, so the test asks for
    // it instead of assuming that one.json comes first.
    const std::string first = listedFirst(device.path(), "one.json", "two.json");
    const std::string second = first == "one.json" ? "two.json" : "one.json";
    const std::string untouched = readFile(device.scene(second));
    ASSERT_TRUE(updateTextAnimationFile("Twin", "|changed", device.path()));
    EXPECT_NE(readFile(device.scene(first)).find("changed"), std::string::npos);
    EXPECT_EQ(readFile(device.scene(second)), untouched);
}

TEST(TextAnimationUpdateTest, FailuresLogAndLeaveTheFileAlone) {
    const FixtureDevice device({
        {"nullframe.json", R"({"name":"Null Frame","frames":[null]})"},
        {"numframes.json", R"({"name":"Num Frames","frames":7})"},
        {"noname.json", R"({"frames":[[["text","x"]]]})"},
        {"broken.json", "{oops"},
    });
    const std::string d = device.path();
    const std::string scenes = d + "/animations";
    const struct {
        const char* sceneRef;
        // Null where only the failure itself, its log entry and the untouched files are checked.
        const char* failure;  // the start of the logged failure text
    } cases[] = {
        {"Null Frame", "The scene's first frame is not a list"},
        {"Num Frames", "The scene's \"frames\" is not a list"},
        {"noname", "Exception: Could not find actual filename for display name: noname"},
        {"broken", "Invalid JSON"},  // matched by base name, then fails to decode
        {"gone.json", "Exception: Animation file not found: "},
        {"../showcard.json", "Exception: Animation file not found: "},
        {"..json", nullptr},
    };
    for (const auto& c : cases) {
        // Read again for every case, so that a changed file is blamed on the reference that caused
        // it.
        std::map<std::string, std::string> before;
        for (const char* name : {"nullframe.json", "numframes.json", "noname.json", "broken.json"})
            before[name] = readFile(device.scene(name));
        // One reference climbs out of the scenes folder to this very file, so it is watched along
        // with the scenes.
        const std::string showcard = readFile(d + "/showcard.json");

        // Made anew for each case; errors logged by an earlier one cannot satisfy the check below.
        LogCapture capture;
        const TextUpdateOutcome outcome = updateTextAnimationFile(c.sceneRef, "Renamed|t", d);
        EXPECT_FALSE(outcome) << c.sceneRef;
        if (c.failure) {
            EXPECT_TRUE(outcome.failure.starts_with(c.failure)) << outcome.failure;
        }
        // The log must carry the same text the caller gets, behind a fixed prefix.
        EXPECT_NE(capture.errors().find("Error updating text animation file: " + outcome.failure),
                  std::string::npos)
            << capture.errors();
        for (const auto& [name, content] : before)
            EXPECT_EQ(readFile(device.scene(name)), content) << c.sceneRef << " touched " << name;
        EXPECT_EQ(readFile(d + "/showcard.json"), showcard);
    }
    // The table compares only how a failure starts; here the whole text is checked, with the full
    // path at its end.
    EXPECT_EQ(updateTextAnimationFile("gone.json", "a|b", d).failure,
              "Exception: Animation file not found: " + scenes + "/gone.json");
}

TEST(TextAnimationUpdateTest, MissingPlaylistOrScenesFolder) {
    // A bare folder, so that the playlist and the scenes folder can be added step by step, each
    // step reaching the next failure.
    testing::TempDir bare;
    EXPECT_EQ(updateTextAnimationFile("a.json", "a|b", bare.path()).failure,
              "Exception: showcard.json not found at " + bare.path());
    bare.write("showcard.json", R"({"scenes":"nowhere"})");
    EXPECT_EQ(updateTextAnimationFile("a.json", "a|b", bare.path()).failure,
              "Exception: Scenes directory not found");
    // The path now exists but is a regular file, which must fail just as a missing folder does.
    bare.write("nowhere", "a file, not a folder");
    EXPECT_EQ(updateTextAnimationFile("a.json", "a|b", bare.path()).failure,
              "Exception: Scenes directory not found");
}

TEST(TextAnimationUpdateTest, ALinkLeadingOffTheDeviceIsNeverRewritten) {
    testing::TempDir root;
    const std::string outside = root.write("users-own.json", R"({"name":"Mine","frames":[]})");
    root.write("LANTERNMOTH/showcard.json", "{}");
    root.makeDir("LANTERNMOTH/animations");
    root.link(outside, "LANTERNMOTH/animations/escape.json");
    const std::string device = root / "LANTERNMOTH";

    // The link is tried by its own file name and then by the name stored in the file it leads to,
    // since a scene can be looked up either way.
    EXPECT_FALSE(updateTextAnimationFile("escape.json", "Stolen|x", device));
    EXPECT_FALSE(updateTextAnimationFile("Mine", "Stolen|x", device));
    EXPECT_EQ(readFile(outside), R"({"name":"Mine","frames":[]})");
}

}  // namespace
}  // namespace lanternmoth
