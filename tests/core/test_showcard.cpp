/*
 * Checks how a Showcard is read from JSON and written back. Reading fills in defaults for absent
 * or null members and rejects wrong types, while writing puts "scenes" and "order" first and can
 * carry over the other members of an earlier file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/content_error.h"
#include "content/json_encoder.h"
#include "content/json_file.h"
#include "content/showcard.h"

namespace lanternmoth {
namespace {

using Order = std::vector<std::string>;

TEST(ShowcardTest, ReadsMembersWithTheirDefaults) {
    // Elements of "order" that are not strings become their JSON text: 1e1 is parsed as a
    // floating-point number, so it comes out as "10.0". An empty "scenes" is kept and does not
    // turn into the default.
    const struct {
        const char* json;
        const char* scenes;
        Order order;
    } cases[] = {
        {R"({})", "animations", {}},
        {R"({"scenes":null,"order":null})", "animations", {}},
        {R"({"scenes":"my scenes","order":["intro","outro"]})", "my scenes", {"intro", "outro"}},
        {R"({"order":[7,2.5,1e1,null,true,"x.json"]})",
         "animations",
         {"7", "2.5", "10.0", "null", "true", "x.json"}},
        {R"({"scenes":"","other":1})", "", {}},
    };
    for (const auto& c : cases) {
        const Showcard showcard = Showcard::fromJson(parseJsonObject(c.json));
        EXPECT_EQ(showcard.scenes(), c.scenes) << c.json;
        EXPECT_EQ(showcard.order(), c.order) << c.json;
    }
}

TEST(ShowcardTest, MembersOfTheWrongTypeFailTheRead) {
    for (const char* json : {R"({"order":"intro"})", R"({"order":{}})", R"({"scenes":5})",
                             R"({"scenes":["a"]})", R"({"scenes":true})"}) {
        EXPECT_THROW(Showcard::fromJson(parseJsonObject(json)), ContentError) << json;
    }
}

TEST(ShowcardTest, WritesScenesThenOrder) {
    const Showcard showcard("animations", {"b", "a"});
    EXPECT_EQ(encodeJson(showcard.toJson()),
              "{\n  \"scenes\": \"animations\",\n  \"order\": [\n    \"b\",\n    \"a\"\n  ]\n}");
    // An empty order is written as [] on one line.
    EXPECT_EQ(encodeJson(Showcard("x", {}).toJson()),
              "{\n  \"scenes\": \"x\",\n  \"order\": []\n}");
}

TEST(ShowcardTest, SaveKeepsTheFilesOtherMembersAfterScenesAndOrder) {
    const Json previous =
        parseJsonObject(R"({"brightness":0.5,"order":["old"],"version":2,"scenes":"animations"})");
    // The old "scenes" and "order" give way to the saved ones, and the remaining members keep
    // their order among themselves.
    const Showcard saved("animations", {"new"});
    EXPECT_EQ(encodeJson(saved.toJsonKeepingOtherMembers(previous)),
              R"({
  "scenes": "animations",
  "order": [
    "new"
  ],
  "brightness": 0.5,
  "version": 2
})");
}

}  // namespace
}  // namespace lanternmoth
