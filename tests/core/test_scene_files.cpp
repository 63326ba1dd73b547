/*
 * Builds throwaway folders on disk and checks how a playlist leads to a scenes folder, how a file
 * name becomes a path inside it, and how that folder is listed. Folder paths and links are judged
 * by where they lead: inside the device root they may be used, outside it they count as missing.
 * Absence and refusal come back as an empty optional, while a malformed playlist, or a missing
 * folder at listing time, throws ContentError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/scene_files.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::sorted;
using testing::TempDir;
using Names = std::vector<std::string>;

TEST(SceneFilesTest, LocatesTheScenesFolderNamedByThePlaylist) {
    TempDir device;
    EXPECT_FALSE(locateScenesDirectory(device.path()).has_value());  // no playlist

    // Without a "scenes" key the folder falls back to "animations".
    device.write("showcard.json", R"({"order":["a"]})");
    auto located = locateScenesDirectory(device.path());
    ASSERT_TRUE(located.has_value());
    EXPECT_EQ(located->scenesDirectory, device / "animations");  // even before it exists
    EXPECT_EQ(located->showcard.order(), Names{"a"});

    device.write("showcard.json", R"({"scenes":"Scenes/Mine"})");
    EXPECT_EQ(locateScenesDirectory(device.path())->scenesDirectory, device / "Scenes/Mine");

    // Valid JSON with a wrong type and text that is no JSON both throw, so a caller can tell a bad
    // playlist from an absent one.
    device.write("showcard.json", R"({"scenes":7})");
    EXPECT_THROW(locateScenesDirectory(device.path()), ContentError);
    device.write("showcard.json", "not json");
    EXPECT_THROW(locateScenesDirectory(device.path()), ContentError);
}

TEST(SceneFilesTest, ScenesFolderOffTheDeviceCountsAsMissing) {
    TempDir root;
    // The device sits one level below the temporary root, so that "..", and the folder beside it,
    // are real places outside the device.
    const std::string device = root.makeDir("LANTERNMOTH");
    root.makeDir("LANTERNMOTH/animations");
    root.makeDir("users-own-files");
    root.link(root / "users-own-files", "LANTERNMOTH/escape");
    root.link("animations", "LANTERNMOTH/alias");  // a link that stays on the device

    const struct {
        const char* scenes;
        bool allowed;
    } cases[] = {
        {"animations", true},
        {"alias", true},
        {"animations/../animations", true},
        {"not-yet-there", true},
        {"", true},
        {"/etc", false},
        {"..", false},
        {"../users-own-files", false},
        {"animations/../../users-own-files", false},
        {"escape", false},
        {"escape/sub", false},
    };
    // The spelling does not decide: "animations/../animations" steps back but ends inside, while
    // "animations/../../users-own-files" climbs out. "escape/sub" does not exist, yet it is
    // refused because its parent link leads outside; "not-yet-there" is allowed.
    for (const auto& c : cases) {
        EXPECT_EQ(scenesDirectoryPath(device, c.scenes).has_value(), c.allowed) << c.scenes;
    }
}

TEST(SceneFilesTest, FileNamesThatAreNotPlainNameNoFile) {
    for (const char* name : {"", ".", "..", "../showcard.json", "a/b.json", "a\\b.json"}) {
        EXPECT_FALSE(sceneFilePath("/d/animations", name).has_value()) << name;
    }
    // Dots within or before a name are fine; it is the whole names "." and ".." that are refused.
    EXPECT_EQ(sceneFilePath("/d/animations", "intro.night.json"), "/d/animations/intro.night.json");
    EXPECT_EQ(sceneFilePath("/d/animations", ".hidden"), "/d/animations/.hidden");
}

TEST(SceneFilesTest, ListsFilesOnlyFollowingLinksThatStayOnTheDevice) {
    TempDir root;
    const std::string device = root.makeDir("LANTERNMOTH");
    const std::string scenes = root.makeDir("LANTERNMOTH/animations");
    root.write("LANTERNMOTH/animations/intro.json", "{}");
    root.write("LANTERNMOTH/animations/notes.txt", "not a scene");
    root.write("LANTERNMOTH/animations/README", "");
    // A folder is neither listed nor entered, even when its name ends in ".json".
    root.makeDir("LANTERNMOTH/animations/subfolder.json");
    root.write("LANTERNMOTH/animations/subfolder.json/inner.json", "{}");
    root.write("LANTERNMOTH/spare/kept.json", "{}");
    // A relative target is resolved from the link's own folder, so "../spare" is LANTERNMOTH/spare
    // and stays on the device.
    root.link("../spare/kept.json", "LANTERNMOTH/animations/linked.json");
    root.link("../spare", "LANTERNMOTH/animations/linked-folder");
    root.link("missing.json", "LANTERNMOTH/animations/dangling.json");
    root.write("outside/secret.json", "{}");
    root.link(root / "outside/secret.json", "LANTERNMOTH/animations/secret.json");

    // The file system promises no order, hence the sorting. Names without ".json" are listed too,
    // so callers have to filter.
    EXPECT_EQ(sorted(listSceneFiles(device, scenes)),
              (Names{"README", "intro.json", "linked.json", "notes.txt"}));
}

TEST(SceneFilesTest, ListingPassesOverTemporaryFilesAndNamesEveryFileAsItIs) {
    TempDir device;
    const std::string scenes = device.makeDir("animations");
    device.write("animations/intro.json", "{}");
    // Six characters follow the last hyphen here and five in the next name, which is therefore
    // listed.
    device.write("animations/.intro.json.tmp-Xy12Z9", "{}");      // an interrupted write's
    device.write("animations/.intro.json.tmp-Xy12Z", "{}");       // not the exact pattern
    device.write("animations/.restore-intro.json-Ab12Cd", "{}");  // a stopped restore's
    device.write("animations/.hidden.json", "{}");
    // A backslash is part of the name: none of these is listed as "", ".", ".." or e.json.
    device.write("animations/a\\", "{}");
    device.write("animations/b\\.", "{}");
    device.write("animations/c\\..", "{}");
    device.write("animations/d\\e.json", "{}");

    EXPECT_EQ(sorted(listSceneFiles(device.path(), scenes)),
              (Names{".hidden.json", ".intro.json.tmp-Xy12Z", "a\\", "b\\.", "c\\..", "d\\e.json",
                     "intro.json"}));
}

TEST(SceneFilesTest, ScenesFolderOrFileNameHoldingANulIsRefused) {
    TempDir device;
    device.makeDir("a");
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the string. Code that stopped at it would see "a/../..",
    // which leads above the device.
    for (const std::string& name : {"a/../..\0x"s, "animations\0"s, "\0"s})
        EXPECT_FALSE(scenesDirectoryPath(device.path(), name).has_value());
    for (const std::string& name : {"..\0.json"s, "a\0b.json"s})
        EXPECT_FALSE(sceneFilePath(device / "a", name).has_value());
}

TEST(SceneFilesTest, ListingAMissingFolderFails) {
    TempDir device;
    // locateScenesDirectory may name a folder that does not exist yet, so its absence first shows
    // here.
    EXPECT_THROW(listSceneFiles(device.path(), device / "animations"), ContentError);
}

}  // namespace
}  // namespace lanternmoth
