// Scene files added from the computer, copied, removed and read off a device.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "content/content_error.h"
#include "content/json_file.h"
#include "files/scene_file_actions.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::FixtureDevice;
using testing::readFile;
using testing::SceneFiles;
using testing::TempDir;
using Names = std::vector<std::string>;

// Each case pairs an offered file with the exact refusal expected, an empty string meaning it is
// accepted. The check returns its refusals as text instead of throwing, even for gone.json, which
// is not created here.
TEST(SceneFileActionsTest, OfferedFilesAreCheckedBeforeAnythingIsWritten) {
    TempDir dir;
    dir.write("good.json", R"({"name":"G","frames":[]})");
    dir.write("noframes.json", R"({"name":"N"})");
    dir.write("broken.json", "{");
    dir.write("array.json", "[1]");
    dir.write("framesnumber.json", R"({"frames":3})");
    dir.write("big.json", "{}");
    // One byte past the limit is the smallest size that must be refused, so an off-by-one in the
    // comparison shows up here.
    fs::resize_file(dir / "big.json", kMaxFileBytes + 1);
    // The link leads to a file that passes on its own, so the refusal can only come from its being
    // a link.
    fs::create_symlink(dir / "good.json", dir / "link.json");
    ::mkfifo((dir / "pipe.json").c_str(), 0600);
    dir.write("a\\b.json", "{}");
    dir.write("a:b.json", "{}");
    dir.write("notes.txt", "{}");
    // Under these rules a colon is refused too, which is why a:b.json has two rows: accepted with
    // the default rules, refused with these. The backslash is refused even by default.
    constexpr DeviceNames fat{true, true};
    const struct {
        const char* name;
        const char* problem;
        DeviceNames rules = {};
    } cases[] = {
        {"good.json", ""},
        {"noframes.json", ""},
        {"broken.json", "is not a scene file (not valid JSON)"},
        {"array.json", "is not a scene file (not a JSON object)"},
        {"framesnumber.json", "is not a scene file (\"frames\" is not a list)"},
        {"big.json", "is too large (over 8 MiB)"},
        {"link.json", "is a link, not a file"},
        {"pipe.json", "is not a regular file"},
        {"a\\b.json", "is not a name the device can hold (it contains \"\\\")"},
        {"a:b.json", ""},
        {"a:b.json", "is not a name the device can hold (it contains \":\")", fat},
        {"notes.txt", "is not a .json file"},
        {"gone.json", "cannot be read (no such file or directory)"},
    };
    for (const auto& c : cases) {
        const SceneFileCheck check = checkSceneFile(dir / c.name, c.rules);
        EXPECT_EQ(check.fileName, c.name);
        EXPECT_EQ(check.problem, c.problem) << c.name;
        // Content and problem exclude each other: a refused file carries no bytes that could be
        // written later by mistake. This holds as a test because the accepted files here are not
        // empty.
        EXPECT_EQ(check.content.empty(), !check.ok()) << c.name;
    }
}

TEST(SceneFileActionsTest, KeepBothCountsOnPastTheTakenNames) {
    constexpr DeviceNames exact;
    constexpr DeviceNames ignoringCase{true, true};
    const struct {
        Names taken;
        const char* offered;
        DeviceNames rules;
        const char* kept;
    } cases[] = {
        {{"b.json"}, "a.json", exact, "a.json"},
        {{"a.json"}, "a.json", exact, "a-2.json"},
        {{"a.json", "a-2.json", "a-3.json"}, "a.json", exact, "a-4.json"},
        {{"sunrise.json"}, "SUNRISE.json", exact, "SUNRISE.json"},
        {{"sunrise.json"}, "SUNRISE.json", ignoringCase, "SUNRISE-2.json"},
        {{"sunrise.json", "Sunrise-2.json"}, "SUNRISE.json", ignoringCase, "SUNRISE-3.json"},
        {{"b.json"}, "a.json", ignoringCase, "a.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepBothName(c.taken, c.offered, c.rules), c.kept) << c.offered;
}

TEST(SceneFileActionsTest, ABatchIsAddedAsTheUserChoseAndTheFailuresAreNamed) {
    const FixtureDevice device(SceneFiles{{"a.json", R"({"name":"A"})"},
                                          {"b.json", R"({"name":"B"})"},
                                          {"c.json", R"({"name":"C"})"}});
    TempDir offered;
    // Every offered text holds its own file name, so reading a file back from the device tells
    // which offered file it came from.
    for (const char* name : {"a.json", "b.json", "c.json", "new.json"})
        offered.write(name, std::string(R"({"name":"offered )") + name + "\"}");
    offered.write("bad.json", "{");
    // A clash answer is needed where the device already has the name; new.json goes without one.
    // The refused bad.json travels in the batch too, so that the outcome can name it.
    const std::vector<SceneFileToAdd> batch{
        {checkSceneFile(offered / "a.json", {}), NameClash::Replace},
        {checkSceneFile(offered / "b.json", {}), NameClash::KeepBoth},
        {checkSceneFile(offered / "c.json", {}), NameClash::Skip},
        {checkSceneFile(offered / "new.json", {}), std::nullopt},
        {checkSceneFile(offered / "bad.json", {}), std::nullopt},
    };
    const AddOutcome outcome = addSceneFiles(device.path(), batch);
    // These are the names given on the device, in batch order: b.json appears as b-2.json, and the
    // skipped c.json is absent.
    EXPECT_EQ(outcome.added, (Names{"a.json", "b-2.json", "new.json"}));
    EXPECT_EQ(readFile(device.scene("a.json")), R"({"name":"offered a.json"})");
    EXPECT_EQ(readFile(device.scene("b.json")), R"({"name":"B"})");
    EXPECT_EQ(readFile(device.scene("b-2.json")), R"({"name":"offered b.json"})");
    EXPECT_EQ(readFile(device.scene("c.json")), R"({"name":"C"})");
    EXPECT_EQ(readFile(device.scene("new.json")), R"({"name":"offered new.json"})");
    // The total counts the whole batch, but a skipped file is no failure: of 5 files, 3 are added,
    // 1 is skipped and 1 is reported.
    EXPECT_EQ(notAddedMessage(outcome),
              "1 of 5 files were not added: bad.json is not a scene file (not valid JSON)");
    EXPECT_EQ(notAddedMessage({{"x.json"}, {}, 1}), "");
}

TEST(SceneFileActionsTest, ABatchThatDoesNotFitWritesNothing) {
    const FixtureDevice device(SceneFiles{{"a.json", "{}"}});
    TempDir offered;
    offered.write("one.json", std::string(600, ' ') + "{}");
    offered.write("two.json", std::string(600, ' ') + "{}");
    FileReplaceSteps steps = FileReplaceSteps::system();
    // Sizes are rounded up to blocks of 512 bytes: each 602-byte file needs 1024, together 2048
    // against 1536 free. Either file alone would fit, and so would the unrounded sum of 1204, so
    // both the rounding and the adding up matter.
    steps.room = [](const char*) { return std::optional(FileReplaceSteps::Room{1536, 512}); };
    const std::vector<SceneFileToAdd> batch{{checkSceneFile(offered / "one.json", {}), {}},
                                            {checkSceneFile(offered / "two.json", {}), {}}};
    try {
        addSceneFiles(device.path(), batch, steps);
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device: 2.0 KB needed, 1.5 KB free"),
                  std::string::npos)
            << e.what();
    }
    // Although one.json would have fitted by itself, it must not be there: room is measured for
    // the batch before the first write.
    EXPECT_EQ(sceneFileNamesOnDevice(device.path()).files, (Names{"a.json"}));
}

TEST(SceneFileActionsTest, ADuplicateIsNamedAfterItsOriginal) {
    const FixtureDevice device(SceneFiles{
        {"greet.json", R"({"name":"Hello","frames":[[["text","Hi"]]],"speed":2})"
                       "\n"},
        {"intro.night.json", "{\n  \"frames\": []\n}"},
    });
    EXPECT_EQ(duplicateSceneFile(device.path(), "greet.json"), "greet-copy.json");
    // Everything but the name as it was, in the file's own one-line layout.
    EXPECT_EQ(readFile(device.scene("greet-copy.json")),
              R"j({"name":"Hello (copy)","frames":[[["text","Hi"]]],"speed":2})j"
              "\n");
    EXPECT_EQ(duplicateSceneFile(device.path(), "greet.json"), "greet-copy-2.json");
    // The copy's file name is cut at the first dot, giving intro-copy.json, while the name inside
    // drops just the .json ending and keeps "intro.night".
    EXPECT_EQ(duplicateSceneFile(device.path(), "intro.night.json"), "intro-copy.json");
    // This original has no name to extend, so one is added from the file name. Comparing parsed
    // values leaves the spacing around the new member open.
    EXPECT_EQ(parseJsonObject(readFile(device.scene("intro-copy.json"))),
              Json::parse(R"j({"frames":[],"name":"intro.night (copy)"})j"));
}

TEST(SceneFileActionsTest, ADeletionTakesItsEntriesOutOfThePlaylistFirst) {
    const FixtureDevice device(SceneFiles{{"a.json", "{}"}, {"b.json", "{}"}, {"b.bak", "{}"}});
    // "b" stands for two files: it stays when one of them goes.
    const std::string playlist = R"({"scenes":"animations","order":["a","b","A","b.json"],"x":1})";
    device.dir.write("showcard.json", playlist);
    const std::string path = device.path() + "/showcard.json";
    // Both "a" and "A" count: an entry may leave out the extension and differ in case.
    EXPECT_EQ(playlistEntriesOnlyFor(device.path(), "a.json"), 2);
    // Just the full "b.json" counts, since "b" could also mean b.bak.
    EXPECT_EQ(playlistEntriesOnlyFor(device.path(), "b.json"), 1);

    // A failed playlist write leaves the file; a failed removal puts the playlist back.
    FileReplaceSteps failingWrite = FileReplaceSteps::system();
    failingWrite.rename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    // The real removal is in use here, so a.json survives only if the failed playlist write stops
    // the deletion before it.
    EXPECT_THROW(deleteSceneFile(device.path(), "a.json", failingWrite), ContentError);
    EXPECT_EQ(readFile(path), playlist);
    EXPECT_TRUE(fs::exists(device.scene("a.json")));
    EXPECT_THROW(deleteSceneFile(device.path(), "a.json", FileReplaceSteps::system(),
                                 [](const char*) {
                                     errno = EROFS;
                                     return -1;
                                 }),
                 ContentError);
    // The text is compared byte for byte, so putting back an equal playlist in another layout
    // would not pass.
    EXPECT_EQ(readFile(path), playlist);
    EXPECT_TRUE(fs::exists(device.scene("a.json")));

    deleteSceneFile(device.path(), "a.json");
    EXPECT_FALSE(fs::exists(device.scene("a.json")));
    // Both spellings of a.json are gone, while the ambiguous "b", the order of the rest and the
    // unrelated "x" stay.
    EXPECT_EQ(parseJsonObject(readFile(path)),
              Json::parse(R"({"scenes":"animations","order":["b","b.json"],"x":1})"));
    // Deleting a file that is already gone is an error, not a silent success.
    EXPECT_THROW(deleteSceneFile(device.path(), "a.json"), ContentError);
    EXPECT_EQ(sceneFileBytes(device.path(), "b.bak"), "{}");
}

}  // namespace
}  // namespace lanternmoth
