/*
 * Holds readSceneFacts, which builds no tree, to the answers of the full reader, which decodes the
 * text and takes its facts with SceneFacts::of. One test sends each text of a long list through
 * both and compares the facts, or the fact that both refuse. The other states its expected values
 * outright: which kind of damage a refusal reports, and how the state of "frames" is told. The
 * tests share no state, and each text is read on its own.
 */
#include <gtest/gtest.h>

#include "content/json_file.h"
#include "content/scene_facts_reader.h"

namespace lanternmoth {
namespace {

// The facts the full reader takes from a decoded tree, or the reason it refuses the text.
std::optional<SceneFacts> factsByFullRead(std::string_view text) {
    // A ContentError from either step, the parse or SceneFacts::of, counts as a refusal. Any other
    // exception escapes and fails the test instead of passing for one.
    try {
        return SceneFacts::of(parseJsonObject(text));
    } catch (const ContentError&) {
        return std::nullopt;
    }
}

// The outer object is a level too: 511 brackets make 512 nested containers, the last depth
// accepted, and 512 brackets make 513, the first one refused.
std::string nestedScene(int levels) {
    return R"({"name":"Deep","a":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// The reader that builds no tree takes exactly the facts the full reader takes, from
// well-formed scenes, from every odd shape of "name" and "frames", and from repeated keys
// (the last counts); and it refuses what the full reader refuses.
TEST(SceneFactsReaderTest, TakesTheFullReadersFactsFromEveryShape) {
    // No expected value is written beside a text, since factsByFullRead supplies it; a new shape
    // needs only its own line here. The last entry gives its length, 13, because the text is 12
    // characters and a NUL: built from the literal alone, the string would end before the NUL and
    // be a plain well-formed scene.
    const std::string texts[] = {
        R"({"name":"A","frames":[[["text","hi",[1,2]],["wait",1]]]})",
        R"({"name":" A ","frames":[[["text",null]]]})",
        R"({"name":5,"frames":[[["text",5]]]})",
        R"({"name":null,"frames":[[["text",{"x":1}]]]})",
        R"({"name":"","frames":{"a":[[["text","x"]]]}})",
        R"({"frames":"x"})",
        R"({"frames":null})",
        R"({"frames":[]})",
        R"({"frames":[null]})",
        R"({"frames":[5]})",
        R"({"frames":[{"a":[["text","x"]]}]})",
        R"({"frames":[[]]})",
        R"({"frames":[[5]]})",
        R"({"frames":[[{"0":"text","1":"x"}]]})",
        R"({"frames":[[["text"]]]})",
        R"({"frames":[[["TEXT","a"]]]})",
        R"({"frames":[[[["text"],"a"]]]})",
        R"({"frames":[[["text","a"]],[["text","b"]]]})",
        R"({"frames":[[["text","a","b"]]],"name":"After"})",
        R"({"frames":[[["fill",[0]],["text","a"]]]})",
        R"({"frames":[[["text","a"]]],"frames2":[[["text","b"]]]})",
        R"({"name":"A","name":"B","frames":[[["text","a"]]],"frames":null})",
        R"({"frames":[[["text","a"]]],"frames":[[["text","b"]],[]]})",
        R"({"frames":5,"frames":[[["text","b"]]]})",
        R"({"x":{"name":"Inner","frames":[[["text","z"]]]},"name":"Outer"})",
        R"({"name":"caf\u00e9 \"q\"\n","frames":[[["text","\ud83d\ude00 line\nnext"]]]})",
        "\xEF\xBB\xBF{\"name\":\"With a byte order mark\"}",
        "{}",
        "  {\"name\" : \"Spaced\" }\n",
        R"({"a":-0,"b":0.5,"c":[true,false,null],"d":{},"e":[],"name":"Plain"})",
        R"( { "name" : "Spaced" , "frames" : [ [ [ "text" , "x\/y\b\t" ] ] ] } )",
        R"({"n\u0061me":"A key spelled with an escape","frames":[[["te\u0078t","x"]]]})",
        R"({"na\nme":"Not the name"})",
        "{\"name\":\"\x7f\"}",
        R"({"a":1234567890123456789012345678901234567890})",
        R"({"a":1.5e3,"name":"Exponent"})",
        nestedScene(511),  // the deepest the full reader takes
        // Refused by both:
        nestedScene(512),
        "",
        "[1,2]",
        "\"a string\"",
        "7",
        "{",
        "[1,2",
        R"({"a":1} x)",
        R"({"a":1E400})",
        "{\"name\":\"\xff\"}",
        R"({"name":"\ud800"})",
        R"({"name":"tab	inside"})",
        R"({"frames":[[["text","a"]]],})",
        R"({"a":01})",
        R"({"a":1.})",
        R"({"a":-})",
        R"({"a":tru})",
        R"({"a":1e999})",
        R"({"a":"\x"})",
        R"({"a":[1,]})",
        R"({"a":1}})",
        std::string("{\"name\":\"A\"}\0", 13),
    };
    for (const std::string& text : texts) {
        const std::optional<SceneFacts> expected = factsByFullRead(text);
        try {
            const SceneFacts facts = readSceneFacts(text);
            // This has to be an ASSERT: the next line dereferences expected, which is empty when
            // the full reader refused. A failure here therefore ends the whole list, while the
            // EXPECT checks let the remaining texts run.
            ASSERT_TRUE(expected.has_value()) << "accepted what the full reader refuses: " << text;
            EXPECT_EQ(facts, *expected) << text;
        } catch (const SceneDecodeError&) {
            EXPECT_FALSE(expected.has_value()) << "refused what the full reader takes: " << text;
        }
    }
}

// A damaged scene tells its kind of damage without decoding anything else.
TEST(SceneFactsReaderTest, TellsNotJsonFromNotAnObjectAndFramesThatAreNoList) {
    // "[1," starts like an array but is cut short, and InvalidJson is wanted, not NotAnObject. The
    // reader therefore can't settle the kind from the first character; it has to read the text to
    // its end.
    const struct {
        const char* text;
        SceneDecodeError::Kind kind;
    } refused[] = {
        {"{\"name\":", SceneDecodeError::Kind::InvalidJson},
        {"[{\"name\":\"A\"}]", SceneDecodeError::Kind::NotAnObject},
        {"null", SceneDecodeError::Kind::NotAnObject},
        {"[1,", SceneDecodeError::Kind::InvalidJson},
    };
    for (const auto& c : refused) {
        try {
            readSceneFacts(c.text);
            // Reached only when no exception came, so a damaged text that is accepted can't pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const SceneDecodeError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.text;
        }
    }
    // Odd "frames" values are no decode errors: the scene is still read and the state is reported.
    // A null and a missing key are kept apart from each other and from a value of the wrong type,
    // and an empty list is still a List.
    EXPECT_EQ(readSceneFacts(R"({"frames":{"a":1}})").frames, SceneFacts::Frames::NotList);
    EXPECT_EQ(readSceneFacts(R"({"frames":"x"})").frames, SceneFacts::Frames::NotList);
    EXPECT_EQ(readSceneFacts(R"({"frames":null})").frames, SceneFacts::Frames::Null);
    EXPECT_EQ(readSceneFacts(R"({"name":"A"})").frames, SceneFacts::Frames::Absent);
    EXPECT_EQ(readSceneFacts(R"({"frames":[]})").frames, SceneFacts::Frames::List);
}

}  // namespace
}  // namespace lanternmoth
