/*
 * Feeds small JSON scenes through parseJsonObject into findTextCommand and compares both the
 * outcome and the text with a table row. The rows show that only the first command of the first
 * frame counts: a "text" command behind a "fill" is not found.
 */
#include <gtest/gtest.h>

#include "content/json_file.h"
#include "content/text_command.h"

namespace lanternmoth {
namespace {

using Outcome = TextCommandLookup::Outcome;

// Absent, null or empty frames give NoTextCommand, and so does a command that is not a list or
// whose name is not exactly "text". A wrong type in place of the frames, a frame or the text gives
// FailedRead, as with 5 or 42.
TEST(TextCommandTest, FindsTheFourOutcomes) {
    const struct {
        const char* scene;
        Outcome outcome;
        const char* text;
    } cases[] = {
        {R"({"frames":[[["text","Hello",[1,2,3]]]]})", Outcome::TextContent, "Hello"},
        {R"({"frames":[[["text",""]]]})", Outcome::TextContent, ""},
        {R"({"frames":[[["text","First"],["wait",1]],[["fill",[0,0,0]]]]})", Outcome::TextContent,
         "First"},
        {R"({"frames":[[["text",null]]]})", Outcome::CommandWithoutText, ""},
        {R"({})", Outcome::NoTextCommand, ""},
        {R"({"frames":null})", Outcome::NoTextCommand, ""},
        {R"({"frames":[]})", Outcome::NoTextCommand, ""},
        {R"({"frames":[null]})", Outcome::NoTextCommand, ""},
        {R"({"frames":[[]]})", Outcome::NoTextCommand, ""},
        {R"({"frames":[["text"]]})", Outcome::NoTextCommand, ""},  // a command that is no list
        {R"({"frames":[[["text"]]]})", Outcome::NoTextCommand, ""},
        {R"({"frames":[[["fill","text"]]]})", Outcome::NoTextCommand, ""},
        {R"({"frames":[[[1,"text"]]]})", Outcome::NoTextCommand, ""},
        {R"({"frames":[[["fill",[0,0,0]],["text","later"]]]})", Outcome::NoTextCommand, ""},
        {R"({"frames":[[["TEXT","Hello"]]]})", Outcome::NoTextCommand, ""},
        {R"({"frames":{}})", Outcome::FailedRead, ""},
        {R"({"frames":"text"})", Outcome::FailedRead, ""},
        {R"({"frames":[5]})", Outcome::FailedRead, ""},
        {R"({"frames":[[["text",42]]]})", Outcome::FailedRead, ""},
        {R"({"frames":[[["text",["a"]]]]})", Outcome::FailedRead, ""},
    };
    for (const auto& c : cases) {
        const TextCommandLookup found = findTextCommand(parseJsonObject(c.scene));
        EXPECT_EQ(found.outcome, c.outcome) << c.scene;
        // The text stays empty for the other three outcomes, so only the outcome tells an empty
        // text from a null one.
        EXPECT_EQ(found.textContent, c.text) << c.scene;
    }
}

}  // namespace
}  // namespace lanternmoth
