// A device file whose name holds a backslash is a file of its own: the listing shows it under
// that name, an added file never lands on it, and a backup refuses it by name rather than
// keeping it as another file or leaving it out.
#include <gtest/gtest.h>

#include <filesystem>

#include "backup/backup_format.h"
#include "backup/device_backup.h"
#include "content/scene_scan.h"
#include "files/offered_scene_files.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::FixtureDevice;
using testing::readFile;
using testing::SceneFiles;
using testing::sorted;
using testing::TempDir;
using Names = std::vector<std::string>;

constexpr const char* kEvil = R"({"name":"Evil"})";
constexpr const char* kOk = R"({"name":"Ok"})";

TEST(BackslashNamesTest, AFileWithABackslashIsListedAndReadUnderItsOwnName) {
    const struct {
        SceneFiles files;
        Names listed;
    } cases[] = {
        {{{"evil\\ok.json", kEvil}}, {"evil\\ok.json"}},
        {{{"evil\\ok.json", kEvil}, {"ok.json", kOk}}, {"evil\\ok.json", "ok.json"}},
    };
    for (const auto& c : cases) {
        const FixtureDevice device(c.files);
        SceneScan scan(device.path());
        EXPECT_EQ(sorted(scan.fileNames()), c.listed);
        const SceneFacts* evil = scan.factsOf("evil\\ok.json");
        ASSERT_NE(evil, nullptr);
        EXPECT_EQ(evil->name, "Evil");
        const SceneFacts* ok = scan.factsOf("ok.json");
        EXPECT_EQ(ok ? ok->name : "(not listed)", c.files.size() == 2 ? "Ok" : "(not listed)");
    }
}

TEST(BackslashNamesTest, AnAddedFileNeverLandsOnAFileWithABackslash) {
    const FixtureDevice device(SceneFiles{{"evil\\ok.json", kEvil}});
    TempDir offered;
    offered.write("ok.json", R"({"name":"Offered"})");
    const SceneNamesOnDevice onDevice = sceneFileNamesOnDevice(device.path());
    OfferedSceneFiles batch({checkSceneFile(offered / "ok.json", onDevice.rules)}, onDevice.files,
                            onDevice.rules);
    EXPECT_FALSE(batch.nextQuestion());  // no file of that name is on the device
    EXPECT_EQ(addSceneFiles(device.path(), batch.take()).added, Names{"ok.json"});
    EXPECT_EQ(readFile(device.scene("ok.json")), R"({"name":"Offered"})");
    EXPECT_EQ(readFile(device.scene("evil\\ok.json")), kEvil);
}

TEST(BackslashNamesTest, ABackupRefusesAFileItCannotHoldByName) {
    const struct {
        SceneFiles files;
        std::string failure;
    } cases[] = {
        {{{"ok.json", kOk}, {"evil\\ok.json", kEvil}},
         "The scene file evil\\ok.json cannot be backed up: its name holds a backslash (\\), "
         "which a backup cannot hold."},
        {{{"caf\xe9.json", kOk}},
         "The scene file caf\xe9.json cannot be backed up: its name is not UTF-8 text, which a "
         "backup cannot hold."},
    };
    for (const auto& c : cases) {
        const FixtureDevice device(c.files);
        TempDir home;
        EXPECT_EQ(failureOf([&] {
                      writeDeviceBackup(device.path(), home / "backup.zip",
                                        {"1.0", "2024-05-01T12:00:00Z"});
                  }),
                  c.failure);
        EXPECT_FALSE(fs::exists(home / "backup.zip"));
        EXPECT_EQ(testing::listFolder(home.path()), "");  // nor a temporary file left behind
    }
}

}  // namespace
}  // namespace lanternmoth
