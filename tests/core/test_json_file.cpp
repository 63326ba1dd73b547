#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

std::string readFailure(const std::string& path) {
    try {
        readWholeFile(path);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "read";
}

// Only regular files up to the size limit are read; nothing else is opened for reading
// in a way that could wait (a pipe without writer) or fill the memory (a huge file).
TEST(JsonFileTest, ReadsOnlyRegularFilesUpToTheLimit) {
    TempDir dir;
    namespace fs = std::filesystem;
    dir.makeDir("folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    testing::makeSocket(dir / "socket");
    fs::resize_file(dir.write("at-limit", ""), kMaxFileBytes);  // sparse: nothing stored
    fs::resize_file(dir.write("over-limit", ""), kMaxFileBytes + 1);
    fs::resize_file(dir.write("huge", ""), std::uintmax_t{1} << 30);

    const struct {
        const char* name;
        const char* failure;
    } cases[] = {
        {"folder", "Is a directory"},
        {"pipe", "not a regular file"},
        {"socket", "No such device or address"},
        {"over-limit", "File too large"},
        {"huge", "File too large"},
        {"at-limit", "read"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(readFailure(dir / c.name).find(c.failure), std::string::npos) << c.name;
    }
    EXPECT_EQ(readWholeFile(dir / "at-limit").size(), kMaxFileBytes);
}

TEST(JsonFileTest, WriteThenReadGivesTheSameBytes) {
    TempDir dir;
    const std::string original = "{\n  \"name\": \"Ünïcode\",\n  \"frames\": [],\n  \"x\": 1.5\n}";
    const std::string path = dir.write("scene.json", "{}");
    writeJsonFile(path, parseJsonObject(original));
    EXPECT_EQ(testing::readFile(path), original);  // no trailing line break either
}

// Text that is not UTF-8 would make a file no reader accepts: the write is refused and
// the old file stays.
TEST(JsonFileTest, RefusesToWriteTextThatIsNotUtf8) {
    TempDir dir;
    const std::string path = dir.write("scene.json", "{}");
    Json badValue = Json::object();
    badValue["name"] = "caf\xe9";
    Json badKey = Json::object();
    badKey["\xff"] = 1;
    EXPECT_THROW(writeJsonFile(path, badValue), ContentError);
    EXPECT_THROW(writeJsonFile(path, badKey), ContentError);
    EXPECT_EQ(testing::readFile(path), "{}");
    EXPECT_EQ(testing::listFolder(dir.path()), "scene.json");
}

}  // namespace
}  // namespace lanternmoth
