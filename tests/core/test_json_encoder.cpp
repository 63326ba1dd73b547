/*
 * Pins the exact text that encodeJson and formatJsonDouble produce. The encodeJson cases take
 * their input from parseJsonObject, so they also rely on the parser keeping member order and
 * number kinds.
 */
#include <gtest/gtest.h>

#include "content/json_encoder.h"
#include "content/json_file.h"

namespace lanternmoth {
namespace {

TEST(JsonEncoderTest, WritesTheTwoSpaceLayoutKeepingMemberOrder) {
    // The keys are deliberately unsorted: a Json type that orders its members would move "alpha"
    // to the front and fail.
    const Json scene = parseJsonObject(
        R"({"zeta":1,"name":"Grüße ✨","frames":[[["text","Hi \"you\"\\\n\u0001",[1,2.5]]]],)"
        R"("empty":{},"none":[],"flag":false,"nothing":null,"alpha":-3})");
    const std::string expected = R"({
  "zeta": 1,
  "name": "Grüße ✨",
  "frames": [
    [
      [
        "text",
        "Hi \"you\"\\\n\u0001",
        [
          1,
          2.5
        ]
      ]
    ]
  ],
  "empty": {},
  "none": [],
  "flag": false,
  "nothing": null,
  "alpha": -3
})";
    EXPECT_EQ(encodeJson(scene), expected);
}

TEST(JsonEncoderTest, KeepsIntegersAndDoublesApart) {
    // 18446744073709551615 is 2^64 - 1, which fits neither a signed 64-bit integer nor a double
    // exactly.
    const Json values = parseJsonObject(
        R"({"i":10,"d":10.0,"e":1e1,"big":18446744073709551615,"neg":-0.0,"tiny":1e-5})");
    EXPECT_EQ(encodeJson(values), R"({
  "i": 10,
  "d": 10.0,
  "e": 10.0,
  "big": 18446744073709551615,
  "neg": -0.0,
  "tiny": 0.00001
})");
}

TEST(JsonEncoderTest, AddedMemberGoesLast) {
    Json scene = parseJsonObject(R"({"frames":[],"loop":true})");
    scene["name"] = "New";
    EXPECT_EQ(encodeJson(scene), "{\n  \"frames\": [],\n  \"loop\": true,\n  \"name\": \"New\"\n}");
}

TEST(JsonEncoderTest, FormatsDoublesInShortestRoundTripForm) {
    // Plain notation holds from 1e-6 up to 1e20, and 1e-7 and 1e21 switch to an exponent. Whole
    // values in plain notation gain ".0", so they read back as doubles.
    const std::pair<double, const char*> cases[] = {
        {1e1, "10.0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1e-5, "0.00001"},
        {1e-6, "0.000001"},
        {1.5e-6, "0.0000015"},
        {1e-7, "1e-7"},
        {-2.5e-8, "-2.5e-8"},
        {1e15, "1000000000000000.0"},
        {123456789.125, "123456789.125"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {-42.0, "-42.0"},
        {0.0, "0.0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatJsonDouble(value), text) << text;
    }
}

}  // namespace
}  // namespace lanternmoth
