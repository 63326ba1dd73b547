// Adding scene files to a device whose file system ignores letter case: a real exFAT volume
// on a loop device, mounted through FUSE. Skipped where the machine cannot make one (not
// root, no FUSE, no loop device, the exFAT tools not installed).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "backup/device_backup.h"
#include "backup/restore_apply.h"
#include "backup/restore_preview.h"
#include "files/offered_scene_files.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::sorted;
using testing::TempDir;
using Names = std::vector<std::string>;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The first line a command prints, or empty when it fails.
std::string outputOf(const std::string& command) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    if (!pipe)
        return {};
    char line[256] = {};
    if (std::fgets(line, sizeof line, pipe.get()) == nullptr)
        return {};
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// An 8 MB exFAT volume mounted at a folder named LANTERNMOTH, gone with the object.
class ExfatDevice {
public:
    ExfatDevice() {
        if (::geteuid() != 0) {
            _unavailable = "a loop device needs root";
            return;
        }
        if (!fs::exists("/dev/fuse") || !run("command -v mkfs.exfat") ||
            !run("command -v mount.exfat-fuse")) {
            _unavailable =
                "needs /dev/fuse, mkfs.exfat and mount.exfat-fuse (exfatprogs, exfat-fuse)";
            return;
        }
        const std::string image = _dir / "volume.img";
        _path = _dir.makeDir("LANTERNMOTH");
        if (!run("truncate -s 8M " + image) || !run("mkfs.exfat -L LANTERNMOTH " + image)) {
            _unavailable = "mkfs.exfat failed";
            return;
        }
        _loop = outputOf("losetup -f --show " + image + " 2>/dev/null");
        if (_loop.empty()) {
            _unavailable = "no free loop device";
            return;
        }
        struct stat folder {};
        struct stat parent {};
        if (!run("mount.exfat-fuse " + _loop + " " + _path) ||
            ::stat(_path.c_str(), &folder) != 0 || ::stat(_dir.path().c_str(), &parent) != 0 ||
            folder.st_dev == parent.st_dev) {
            _unavailable = "mount.exfat-fuse failed";
            return;
        }
        _mounted = true;
    }
    ~ExfatDevice() {
        if (_mounted && !run("fusermount -u " + _path))
            run("umount " + _path);
        if (!_loop.empty())
            run("losetup -d " + _loop);
    }
    ExfatDevice(const ExfatDevice&) = delete;
    ExfatDevice& operator=(const ExfatDevice&) = delete;

    const std::string& unavailable() const { return _unavailable; }
    const std::string& path() const { return _path; }
    std::string scene(const std::string& name) const { return _path + "/animations/" + name; }

private:
    TempDir _dir;
    std::string _path;
    std::string _loop;
    bool _mounted = false;
    std::string _unavailable;
};

void writeFile(const std::string& path, const std::string& content) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    ASSERT_TRUE(file) << path;
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file.get()), content.size());
}

TEST(CaseInsensitiveDeviceTest, ANameDifferingOnlyInCaseIsAskedAboutAndAnsweredOnTheDevice) {
    const ExfatDevice device;
    if (!device.unavailable().empty())
        GTEST_SKIP() << device.unavailable();
    writeFile(device.path() + "/showcard.json", R"({"scenes":"animations","order":["sunrise"]})");
    fs::create_directory(device.path() + "/animations");
    TempDir offered;
    offered.write("SUNRISE.json", R"({"name":"Offered"})");
    offered.write("a:b.json", "{}");
    offered.write("Dawn.json", "{}");
    offered.write("DAWN.json", "{}");

    const struct {
        NameClash choice;
        Names added;
        Names listed;
        const char* sunrise;  // what sunrise.json holds after the add
    } cases[] = {
        {NameClash::KeepBoth,
         {"SUNRISE-2.json", "Dawn.json"},
         {"Dawn.json", "SUNRISE-2.json", "sunrise.json"},
         R"({"name":"Sunrise"})"},
        {NameClash::Replace,
         {"sunrise.json", "Dawn.json"},
         {"Dawn.json", "sunrise.json"},
         R"({"name":"Offered"})"},
        {NameClash::Skip, {"Dawn.json"}, {"Dawn.json", "sunrise.json"}, R"({"name":"Sunrise"})"},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(device.path() + "/animations"))
            fs::remove(entry.path());
        writeFile(device.scene("sunrise.json"), R"({"name":"Sunrise"})");

        const SceneNamesOnDevice onDevice = sceneFileNamesOnDevice(device.path());
        EXPECT_TRUE(onDevice.rules.ignoreCase);
        EXPECT_TRUE(onDevice.rules.fatRules);
        std::vector<SceneFileCheck> checks;
        for (const char* name : {"SUNRISE.json", "a:b.json", "Dawn.json", "DAWN.json"})
            checks.push_back(checkSceneFile(offered / name, onDevice.rules));
        OfferedSceneFiles batch(checks, onDevice.files, onDevice.rules);
        const auto question = batch.nextQuestion();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->fileName, "SUNRISE.json");
        EXPECT_EQ(question->onDevice, "sunrise.json");
        EXPECT_EQ(question->clashesLeft, 1);
        batch.answer(c.choice, false);

        const AddOutcome outcome = addSceneFiles(device.path(), batch.take());
        EXPECT_EQ(outcome.added, c.added);
        EXPECT_EQ(notAddedMessage(outcome),
                  "2 of 4 files were not added: a:b.json is not a name the device can hold (it "
                  "contains \":\"); DAWN.json is offered with Dawn.json, which the device takes "
                  "for the same name");
        EXPECT_EQ(sorted(sceneFileNamesOnDevice(device.path()).files), c.listed);
        EXPECT_EQ(readFile(device.scene("sunrise.json")), c.sunrise);
    }
}

// "Keep both" in one batch on a drive that ignores case: each number goes past every name
// the device or an earlier file of the batch took, in any case.
TEST(CaseInsensitiveDeviceTest, KeepBothNumbersPastNamesTakenInAnyCase) {
    const ExfatDevice device;
    if (!device.unavailable().empty())
        GTEST_SKIP() << device.unavailable();
    writeFile(device.path() + "/showcard.json", R"({"scenes":"animations","order":[]})");
    fs::create_directory(device.path() + "/animations");
    for (const char* name : {"a.json", "A-2.json", "b.json"})
        writeFile(device.scene(name), "{}");
    TempDir offered;
    const Names names = {"A.json", "a-3.json", "B.json", "b-2.json"};
    for (const std::string& name : names)
        offered.write(name, R"({"name":")" + name + "\"}");
    const SceneNamesOnDevice onDevice = sceneFileNamesOnDevice(device.path());
    std::vector<SceneFileCheck> checks;
    for (const std::string& name : names)
        checks.push_back(checkSceneFile(offered / name, onDevice.rules));
    OfferedSceneFiles batch(checks, onDevice.files, onDevice.rules);
    batch.answer(NameClash::KeepBoth, true);
    EXPECT_EQ(addSceneFiles(device.path(), batch.take()).added,
              (Names{"A-3.json", "a-3-2.json", "B-2.json", "b-2-2.json"}));
    EXPECT_EQ(readFile(device.scene("a-3-2.json")), R"({"name":"a-3.json"})");
}

// A backup's file that differs from the device's only in case replaces that file under the
// device's name: nothing is added beside it and nothing it wrote is removed.
TEST(CaseInsensitiveDeviceTest, ARestoreMapsABackupFileOntoTheDevicesFileInAnyCase) {
    const ExfatDevice device;
    if (!device.unavailable().empty())
        GTEST_SKIP() << device.unavailable();
    TempDir source, home;
    source.write("showcard.json", R"({"scenes":"animations","order":["sunrise"]})");
    source.write("animations/sunrise.json", R"({"name":"From the backup"})");
    writeDeviceBackup(source.path(), home / "b.zip", {"1", "2024-05-01T12:00:00Z"});
    writeFile(device.path() + "/showcard.json", R"({"scenes":"animations","order":["Sunrise"]})");
    fs::create_directory(device.path() + "/animations");
    writeFile(device.scene("Sunrise.json"), R"({"name":"On the device"})");

    const RestorePreview preview = previewRestore(device.path(), home / "b.zip");
    EXPECT_TRUE(preview.plan.added.empty());
    EXPECT_TRUE(preview.plan.removable.empty());
    ASSERT_EQ(preview.plan.replaced.size(), 1u);
    EXPECT_EQ(preview.plan.replaced[0].deviceName, "Sunrise.json");
    const RestoreOutcome outcome = applyRestore(device.path(), preview.backup, preview.plan, true);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(sorted(sceneFileNamesOnDevice(device.path()).files), Names{"Sunrise.json"});
    // Read under the device's own name: through FUSE, the other spelling's cached size
    // outlives a rename for a second (`stat sunrise.json; mv x Sunrise.json; cat
    // sunrise.json` shows it too).
    EXPECT_EQ(readFile(device.scene("Sunrise.json")), R"({"name":"From the backup"})");

    // A backup of a folder that tells case apart, holding both names, is refused whole.
    source.write("animations/Sunrise.json", R"({"name":"Twin"})");
    writeDeviceBackup(source.path(), home / "both.zip", {"1", "2024-05-01T12:00:00Z"});
    try {
        previewRestore(device.path(), home / "both.zip");
        ADD_FAILURE() << "restored a backup with two names the device takes for one";
    } catch (const BackupProblem& problem) {
        EXPECT_NE(std::string(problem.what()).find("cannot tell apart"), std::string::npos)
            << problem.what();
    }
    EXPECT_EQ(readFile(device.scene("Sunrise.json")), R"({"name":"From the backup"})");

    // A name FAT cannot hold is refused before anything is written, not part-way.
    fs::remove(source / "animations/Sunrise.json");
    source.write("animations/a:b.json", "{}");
    writeDeviceBackup(source.path(), home / "colon.zip", {"1", "2024-05-01T12:00:00Z"});
    try {
        previewRestore(device.path(), home / "colon.zip");
        ADD_FAILURE() << "restored a name the device cannot hold";
    } catch (const BackupProblem& problem) {
        EXPECT_NE(std::string(problem.what()).find("a:b.json is not a name the device can hold"),
                  std::string::npos)
            << problem.what();
    }
}

}  // namespace
}  // namespace lanternmoth
