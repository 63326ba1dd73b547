#include <gtest/gtest.h>

#include <string>

#include "content/content_error.h"
#include "content/json_file.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;

std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonFileTest, RefusesTextsThatAreNotOneJsonObject) {
    const char* cases[] = {
        "[1, 2]",
        "\"just text\"",
        "42",
        "null",
        "",
        "{\"a\": 1",
        "{\"a\": 1} trailing",
        "{\"a\": \"\xff\xfe\"}",  // invalid UTF-8
        "{\"a\": 1E400}",         // out of range
    };
    for (const char* text : cases) {
        EXPECT_THROW(parseJsonObject(text), ContentError) << text;
    }
}

TEST(JsonFileTest, LastDuplicateKeyWins) {
    EXPECT_EQ(parseJsonObject(R"({"name":"a","name":"b"})")["name"], "b");
}

TEST(JsonFileTest, RefusesNestingDeeperThanTheLimitWithoutCrashing) {
    // The object itself is the first level.
    EXPECT_NO_THROW(parseJsonObject("{\"a\":" + nested(kMaxJsonDepth - 1) + "}"));
    EXPECT_THROW(parseJsonObject("{\"a\":" + nested(kMaxJsonDepth) + "}"), ContentError);
    EXPECT_THROW(parseJsonObject("{\"a\":" + nested(200000) + "}"), ContentError);
}

TEST(JsonFileTest, ReadFailuresCarryTheSystemsWording) {
    TempDir dir;
    dir.write("file", "{}");
    try {
        readJsonFile(dir / "missing.json");
        FAIL() << "no failure";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
    try {
        readJsonFile(dir / "file/under-a-file.json");
        FAIL() << "no failure";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos);
    }
}

TEST(JsonFileTest, WriteThenReadGivesTheSameBytes) {
    TempDir dir;
    const std::string original = "{\n  \"name\": \"Ünïcode\",\n  \"frames\": [],\n  \"x\": 1.5\n}";
    const std::string path = dir.write("scene.json", "{}");
    writeJsonFile(path, parseJsonObject(original));
    EXPECT_EQ(testing::readFile(path), original);  // no trailing line break either
}

}  // namespace
}  // namespace lanternmoth
