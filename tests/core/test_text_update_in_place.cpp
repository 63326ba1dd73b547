// A text edit changes a scene file in place: the bytes of the "name" value and of the text
// command's text are replaced and every other byte stays as the file had it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "content/json_file.h"
#include "content/text_animation_update.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

using testing::FixtureDevice;
using testing::readFile;
using testing::SceneFiles;

// `text` with each of `swaps` (once each, from the start) replaced: how the file should
// read, spelled as the bytes that change and nothing else.
std::string swapped(std::string text,
                    const std::vector<std::pair<std::string, std::string>>& swaps) {
    // Each search starts again at the beginning of the text as changed so far, so a pattern must
    // not occur earlier in the scene or in an earlier replacement.
    for (const auto& [from, to] : swaps) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // The expectation above does not stop the test, and replacing at npos would throw, so a
        // missing pattern is skipped.
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// What one edit left behind, held as copies so that it can be checked after the device folder is
// out of scope.
struct Edited {
    bool written;
    // Read back whether or not the edit was written, so a refused edit can be compared with the
    // original scene.
    std::string bytes;
    std::string displayName;
};

// Puts the scene on a device of its own as s.json and edits it by file name. A name or text
// without a value asks for that part to be left alone.
Edited edit(const std::string& scene, const std::optional<std::string>& name,
            const std::optional<std::string>& text) {
    const FixtureDevice device(SceneFiles{{"s.json", scene}});
    const TextUpdateOutcome outcome =
        updateTextAnimation({"s.json", {}}, {name, text}, device.path());
    return {outcome.written, readFile(device.scene("s.json")), outcome.displayName};
}

TEST(TextUpdateInPlaceTest, EveryByteOutsideTheTwoValuesStays) {
    // Every row types "new text"; its swaps list the bytes that may change. Line ends, tabs,
    // escapes and spellings such as 1.50 or 1E+2 would be lost if the file were parsed and printed
    // anew. Where there are two text commands only the first changes, and where "name" is written
    // twice the first one, "First", stays.
    const struct {
        const char* what;
        std::string scene;
        std::optional<std::string> name;
        // Patterns include the quotes, because the whole JSON value is replaced, not just the
        // characters inside it. That also lets null or 7 become a string.
        std::vector<std::pair<std::string, std::string>> swaps;
    } cases[] = {
        {"CRLF with a byte order mark",
         "\xEF\xBB\xBF{\r\n  \"name\": \"Old\",\r\n  \"frames\": [\r\n    [\r\n      [\r\n"
         "        \"text\",\r\n        \"old text\",\r\n        1.0e0\r\n      ]\r\n    ]\r\n"
         "  ],\r\n  \"speed\": 1.50\r\n}\r\n",
         "New",
         {{"\"Old\"", "\"New\""}, {"\"old text\"", "\"new text\""}}},
        {"tabs",
         "{\n\t\"name\":\t\"Old\",\n\t\"frames\":\t[[[\"text\",\t\"old text\"]]]\n}",
         "New",
         {{"\"Old\"", "\"New\""}, {"\"old text\"", "\"new text\""}}},
        {"four spaces, no final line end",
         "{\n    \"frames\": [\n        [\n            [\n                \"text\",\n"
         "                \"old text\"\n            ]\n        ]\n    ],\n    \"name\": \"Old\"\n}",
         "New",
         {{"\"old text\"", "\"new text\""}, {"\"Old\"", "\"New\""}}},
        {"odd spacing on one line",
         R"({ "frames" :[ [ [ "text" , "old text" , 1.0e0 ] ] ] ,  "name"  :  "Old" , "n": -0.0 })",
         "New",
         {{"\"old text\"", "\"new text\""}, {"\"Old\"", "\"New\""}}},
        {"escaped non-ASCII in an untouched name and member",
         R"({"name":"Caf\u00e9 \ud83c\udf19","frames":[[["text","old text"]]],"by":"M\u00f6tte \/ x"})",
         std::nullopt,
         {{"\"old text\"", "\"new text\""}}},
        {"number spellings",
         R"({"name":"Old","frames":[[["text","old text",1.0e0,1.50,-0,1E+2,0.10]]],"speed":1.50})",
         "New",
         {{"\"Old\"", "\"New\""}, {"\"old text\"", "\"new text\""}}},
        {"an escaped old text",
         R"({"name":"Old","frames":[[["text","\u006fld\ttext"]]]})",
         std::nullopt,
         {{R"("\u006fld\ttext")", "\"new text\""}}},
        {"a text command whose text is no string",
         R"({"name":"Old","frames":[[["text", null ,[1,2]]],[["text",{"a":1}]]]})",
         "New",
         {{"\"Old\"", "\"New\""}, {"null", "\"new text\""}}},
        {"a name written twice: the last counts",
         R"({"name":"First","frames":[[["text","old text"]]],"name":"Old"})",
         "New",
         {{"\"old text\"", "\"new text\""}, {"\"Old\"", "\"New\""}}},
        {"a name that is no string",
         R"({"name":7,"frames":[[["text","old text"]]]})",
         "New",
         {{"7", "\"New\""}, {"\"old text\"", "\"new text\""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Edited result = edit(c.scene, c.name, "new text");
        ASSERT_TRUE(result.written);
        // The expected bytes are built from the original scene, so any change outside the listed
        // swaps shows up.
        EXPECT_EQ(result.bytes, swapped(c.scene, c.swaps));
    }
}

// A scene without a "name" gets one as its last member, spaced as its last member is.
TEST(TextUpdateInPlaceTest, AMissingNameIsAddedInTheFilesOwnStyle) {
    // The separators are taken from the member that was last: compact gives ,"name":"New" while a
    // file with a space before its colons gives , "name" : "New". With one member per line, the
    // line break and the indent are repeated too. In the final row the comma goes after true, not
    // after the frames.
    const struct {
        const char* what;
        std::string scene;
        std::string written;
    } cases[] = {
        {"compact", R"({"frames":[[["text","old"]]]})",
         R"({"frames":[[["text","new"]]],"name":"New"})"},
        {"spaced on one line", R"({ "id" : 3, "frames" : [[["text","old"]]] })",
         R"({ "id" : 3, "frames" : [[["text","new"]]], "name" : "New" })"},
        {"CRLF and four spaces", "{\r\n    \"frames\": [[[\"text\", \"old\"]]]\r\n}\r\n",
         "{\r\n    \"frames\": [[[\"text\", \"new\"]]],\r\n    \"name\": \"New\"\r\n}\r\n"},
        {"after a last member that is not the frames",
         "{\n\t\"frames\": [[[\"text\", \"old\"]]],\n\t\"loop\": true\n}",
         "{\n\t\"frames\": [[[\"text\", \"new\"]]],\n\t\"loop\": true,\n\t\"name\": \"New\"\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Edited result = edit(c.scene, "New", "new");
        ASSERT_TRUE(result.written);
        EXPECT_EQ(result.bytes, c.written);
        // The new name is reported even though the file had none before.
        EXPECT_EQ(result.displayName, "New");
    }
}

// Quotes, backslashes and control characters are written with the writer's escapes and
// read back as typed; characters outside ASCII are written as they are.
TEST(TextUpdateInPlaceTest, TypedCharactersAreWrittenAsValidJson) {
    // The same scene serves every row; "Old" and "x" each occur once, so the swaps below are
    // unambiguous.
    const std::string scene =
        "{\r\n  \"name\": \"Old\",\r\n  \"frames\": [[[\"text\", \"x\"]]]\r\n}";
    const struct {
        std::string typed;
        std::string written;
    } cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash \\u0041", R"("back\\slash \\u0041")"},
        {"line\nbreak\r\ttab\b\f\x01\x1f\x7f", R"("line\nbreak\r\ttab\b\f\u0001\u001f)"
                                               "\x7f\""},
        {"Grüße 🌙 \u2028", "\"Grüße 🌙 \u2028\""},
        {"", R"("")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // The typed string is used as name and text alike, except in the empty row, which tests an
        // empty text beside an ordinary name.
        const Edited result = edit(scene, c.typed.empty() ? "Named" : c.typed, c.typed);
        ASSERT_TRUE(result.written);
        // Reading the file back shows that the escapes are valid and stand for exactly what was
        // typed.
        const Json read = parseJsonObject(result.bytes);
        EXPECT_EQ(read["frames"][0][0][1], c.typed);
        EXPECT_EQ(read["name"], c.typed.empty() ? "Named" : c.typed);
        // In the empty row the name and the text differ, so one expected spelling cannot stand for
        // both.
        if (!c.typed.empty()) {
            EXPECT_EQ(result.bytes, swapped(scene, {{"\"Old\"", c.written}, {"\"x\"", c.written}}));
        }
    }
}

// Editable means the file has a text command; one that has none when the edit is written
// (it changed since the dialog opened) is left exactly as it is.
TEST(TextUpdateInPlaceTest, ASceneWithoutATextCommandIsNotWritten) {
    // Several ways to have no text command: another command, no frames at all, "text" with nothing
    // after it, "text" in second place behind a number, and no "frames" member.
    for (const std::string scene : {
             R"({"name":"Fill","frames":[[["fill",[255,0,0]]]]})",
             R"({"name":"Fill","frames":[]})",
             R"({"name":"Fill","frames":[[["text"]]]})",
             R"({"name":"Fill","frames":[[[5,"text"]]]})",
             R"({"name":"Fill"})",
         }) {
        SCOPED_TRACE(scene);
        // Tried with and without a new name, because a rename must not slip through when the text
        // has nowhere to go.
        for (const auto& name : {std::optional<std::string>("New"), std::optional<std::string>()}) {
            const FixtureDevice device(SceneFiles{{"s.json", scene}});
            const TextUpdateOutcome outcome =
                updateTextAnimation({"s.json", {}}, {name, "typed"}, device.path());
            EXPECT_FALSE(outcome);
            EXPECT_EQ(outcome.failure, kNoTextToChange);
            EXPECT_EQ(readFile(device.scene("s.json")), scene);
        }
    }
}

// An edit never makes a file the app could not read again.
TEST(TextUpdateInPlaceTest, AnEditThatWouldPassTheSizeLimitIsNotWritten) {
    const std::string head = R"({"name":"Big","frames":[[["text","t"]]],"pad":")";
    // The two bytes taken off are the closing quote and brace added at the end, so head, padding
    // and ending together come to exactly the limit.
    const std::string scene = head + std::string(kMaxFileBytes - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(scene.size(), kMaxFileBytes);
    // The name grows from 3 to 100 characters, which would put the file 97 bytes over the limit.
    const Edited edited = edit(scene, std::string(100, 'n'), std::nullopt);
    EXPECT_FALSE(edited.written);
    // The refused edit must leave the full original behind, not a shortened or partly changed
    // file.
    EXPECT_EQ(edited.bytes, scene);
}

}  // namespace
}  // namespace lanternmoth
