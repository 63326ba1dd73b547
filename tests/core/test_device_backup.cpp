// What a backup copies: every regular file of the playlist and the scenes folder, byte for
// byte whatever its size and in bounded memory, and by name what it leaves out; and the
// name a new backup is offered under.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "backup/backup_format.h"
#include "backup/backup_name.h"
#include "backup/backup_report.h"
#include "backup/device_backup.h"
#include "backup/restore_apply.h"
#include "backup/restore_preview.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

const BackupStamp kStamp{"9.9.9", "2024-05-01T12:00:00Z"};

// Bytes no compressor shrinks much and no two offsets share, so a copy is byte for byte.
std::string bigBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

void restoreOnto(const std::string& device, const std::string& archive) {
    const RestorePreview preview = previewRestore(device, archive);
    const RestoreOutcome outcome = applyRestore(device, preview.backup, preview.plan, false);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
}

TEST(DeviceBackupTest, EveryFileWhateverItsSizeAndByNameWhatItLeavesOut) {
    TempDir device, home, outside, target;
    device.write("showcard.json", R"({"scenes": "animations", "order": ["sunrise", "big"]})");
    device.write("animations/sunrise.json", R"({"name": "Sunrise", "frames": []})");
    const std::string big = bigBytes(9 * 1000 * 1000);  // beyond what a scene is read at
    device.write("animations/big.json", big);
    device.link(outside.write("secret.json", R"({"name": "Secret"})"), "animations/link.json");
    ASSERT_EQ(::mkfifo((device / "animations/pipe.json").c_str(), 0644), 0);
    device.makeDir("animations/sub");
    device.write("animations/.big.json.tmp-AbC123", "a write left this");

    const BackupSummary summary = writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    EXPECT_EQ(summary.sceneFiles, 2u);
    EXPECT_EQ(summary.leftOut,
              (std::vector<BackupSummary::LeftOut>{{"link.json", "is a link"},
                                                   {"pipe.json", "is not a regular file"},
                                                   {"sub", "is a folder"}}));
    EXPECT_EQ(backupReport(summary, "~/b.zip"),
              "Backed up 3 of 6 files (8.6 MB) to ~/b.zip; link.json is a link; pipe.json is "
              "not a regular file; sub is a folder.");
    EXPECT_EQ(testing::listFolder(home.path()), "b.zip");  // the spool is gone

    // The device as it was: the large file is found the same, not written again.
    const RestorePreview same = previewRestore(device.path(), home / "b.zip");
    EXPECT_EQ(same.plan.unchanged.size(), 2u);
    EXPECT_TRUE(same.plan.replaced.empty());

    target.write("showcard.json", R"({"scenes": "animations", "order": []})");
    target.write("animations/big.json", "an older, smaller file");
    restoreOnto(target.path(), home / "b.zip");
    EXPECT_EQ(testing::readFile(target / "animations/big.json"), big);
    EXPECT_EQ(testing::readFile(target / "animations/sunrise.json"),
              R"({"name": "Sunrise", "frames": []})");
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "animations/link.json")));
}

// A file whose read fails part-way is left out whole and named, whether what it gave so far
// was still in memory (big.json) or written to the spool already (bigger.json, megabytes);
// the archive holds every other file, the ones after them too, and restores.
TEST(DeviceBackupTest, AFileThatCannotBeReadIsLeftOutAndNamed) {
    TempDir device, home, target;
    device.write("showcard.json", R"({"scenes": "animations", "order": ["a"]})");
    device.write("animations/a.json", R"({"name": "A"})");
    device.write("animations/big.json", bigBytes(300 * 1000));
    device.write("animations/bigger.json", bigBytes(4 * 1000 * 1000));
    device.write("animations/z.json", R"({"name": "Z"})");
    BackupSeams seams;
    seams.read = [pieces = std::map<std::string, int>()](const std::string& name, int fd,
                                                         void* into,
                                                         std::size_t room) mutable -> ssize_t {
        const int failAfter = name == "big.json" ? 2 : name == "bigger.json" ? 40 : 1000000;
        if (++pieces[name] > failAfter) {
            errno = EIO;
            return -1;
        }
        return ::read(fd, into, room);
    };
    const BackupSummary summary = writeDeviceBackup(device.path(), home / "b.zip", kStamp, seams);
    EXPECT_EQ(backupReport(summary, "/x/b.zip"),
              "Backed up 3 of 5 files (66.0 B) to /x/b.zip; big.json could not be read: "
              "Input/output error; bigger.json could not be read: Input/output error.");
    restoreOnto(target.path(), home / "b.zip");
    EXPECT_EQ(testing::readFile(target / "animations/a.json"), R"({"name": "A"})");
    EXPECT_EQ(testing::readFile(target / "animations/z.json"), R"({"name": "Z"})");
    EXPECT_FALSE(fs::exists(target / "animations/big.json"));
    EXPECT_FALSE(fs::exists(target / "animations/bigger.json"));

    TempDir linked;
    linked.link(device / "showcard.json", "showcard.json");
    EXPECT_EQ(testing::failureOf([&] { writeDeviceBackup(linked.path(), home / "c.zip", kStamp); }),
              "The device's playlist (showcard.json) is a link; nothing was backed up.");
}

// The most scene files a backup takes makes a backup that restores: its archive holds the
// manifest and the playlist beside them. One file more is refused when backing up, not when
// the backup is needed.
TEST(DeviceBackupTest, TheLargestBackupTheAppMakesRestores) {
    TempDir device, home, target;
    device.write("showcard.json", R"({"scenes": "animations", "order": []})");
    for (std::size_t i = 0; i < kBackupMaxFiles; ++i)
        device.write("animations/s" + std::to_string(i) + ".json", "{}");
    const BackupSummary summary = writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    EXPECT_EQ(summary.sceneFiles, kBackupMaxFiles);
    // The preview reads and checks every file the restore would write.
    EXPECT_EQ(previewRestore(target.path(), home / "b.zip").plan.added.size(), kBackupMaxFiles);

    device.write("animations/one-more.json", "{}");
    try {
        writeDeviceBackup(device.path(), home / "c.zip", kStamp);
        ADD_FAILURE() << "a backup of more files than a restore takes was written";
    } catch (const BackupProblem& problem) {
        EXPECT_STREQ(problem.what(),
                     "The scenes folder holds more than 10000 files, more than a backup can hold.");
    }
    EXPECT_FALSE(fs::exists(home / "c.zip"));
}

// A playlist is restored only up to the size the app reads one at: a larger one is refused
// when backing up, before anything is written, not when the backup is needed.
TEST(DeviceBackupTest, APlaylistTooLargeToRestoreIsRefusedWhenBackingUp) {
    TempDir device, home, target;
    const std::string playlist = R"({"scenes": "animations", "order": []})";
    device.write("animations/a.json", R"({"name": "A"})");
    device.write("showcard.json",
                 playlist + std::string(kBackupMaxFileBytes - playlist.size(), ' '));
    writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    restoreOnto(target.path(), home / "b.zip");
    EXPECT_EQ(fs::file_size(target / "showcard.json"), kBackupMaxFileBytes);

    device.write("showcard.json", playlist + std::string(kBackupMaxFileBytes, ' '));
    const std::string before = testing::readFile(home / "b.zip");
    EXPECT_EQ(testing::failureOf([&] { writeDeviceBackup(device.path(), home / "b.zip", kStamp); }),
              "The device's playlist (showcard.json) is larger than 8 MB, more than a playlist "
              "can be; nothing was backed up.");
    EXPECT_TRUE(testing::readFile(home / "b.zip") == before) << "the earlier backup was replaced";
}

// The manifest lists every file by its path, and a restore reads no manifest larger than a
// playlist: names that JSON spells six bytes to a character (control characters) make it
// too large long before the most files a backup takes. Such a backup is refused when backing
// up, not when it is needed.
TEST(DeviceBackupTest, AManifestTooLargeToRestoreIsRefusedWhenBackingUp) {
    TempDir device, home;
    const std::string folder(250, '\x01');
    std::string scenes;
    for (int i = 0; i < 250; ++i)
        scenes += "\\u0001";
    device.write("showcard.json", R"({"scenes": ")" + scenes + R"(", "order": []})");
    for (int i = 0; i < 3000; ++i)
        device.write(folder + "/" + std::to_string(i) + std::string(240, '\x01'), "{}");
    EXPECT_EQ(testing::failureOf([&] { writeDeviceBackup(device.path(), home / "b.zip", kStamp); }),
              "The scene files' names are too long for one backup to list them all (in more than "
              "8 MB); nothing was backed up.");
    EXPECT_FALSE(fs::exists(home / "b.zip"));
}

// A file far larger than memory should hold passes through a small buffer both ways.
TEST(DeviceBackupTest, ALargeFileIsCopiedInBoundedMemory) {
    TempDir device, home, target;
    device.write("showcard.json", R"({"scenes": "animations", "order": []})");
    device.write("animations/huge.json", "");
    constexpr std::uint64_t kHuge = 96ull * 1024 * 1024;
    fs::resize_file(device / "animations/huge.json", kHuge);  // sparse: quick to make
    long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    long residentPages = 0, ignored = 0;
    std::ifstream("/proc/self/statm") >> ignored >> residentPages;
    const long before = residentPages * pageKb;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool good = false;
        try {
            writeDeviceBackup(device.path(), home / "b.zip", kStamp);
            const RestorePreview preview = previewRestore(target.path(), home / "b.zip");
            good = !applyRestore(target.path(), preview.backup, preview.plan, false).failure;
        } catch (...) {
        }
        _exit(good ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fs::file_size(target / "animations/huge.json"), kHuge);
    EXPECT_LT(usage.ru_maxrss - before, 32 * 1024) << "KB held beyond the parent's";
}

// A file of 4 GiB or more does not fit the zip format's 32-bit sizes: its entry carries them
// in zip64 fields, and the backup reads back whole. (Half a minute: 4 GiB are compressed.)
TEST(DeviceBackupTest, AFileOf4GiBOrMoreIsBackedUpWithZip64Sizes) {
    TempDir device, home, target;
    device.write("showcard.json", R"({"scenes": "animations", "order": []})");
    device.write("animations/a.json", R"({"name": "A"})");
    device.write("animations/huge.json", "");
    constexpr std::uint64_t kHuge = (4ull << 30) + 4096;
    fs::resize_file(device / "animations/huge.json", kHuge);  // sparse: quick to make
    // After it: an entry that follows a zip64 one. (The zeros compress to a few MB, so no
    // offset in the archive passes 4 GiB here: only the sizes need the zip64 fields.)
    device.write("animations/z.json", R"({"name": "Z"})");
    writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    EXPECT_LT(fs::file_size(home / "b.zip"), 16u * 1024 * 1024);

    // The preview reads every file back and checks it against its size and digest.
    const RestorePreview preview = previewRestore(target.path(), home / "b.zip");
    std::map<std::string, std::uint64_t> held;
    for (const BackupContents::Scene& scene : preview.backup.scenes)
        held[scene.fileName] = scene.size;
    EXPECT_EQ(held, (std::map<std::string, std::uint64_t>{
                        {"a.json", 13}, {"huge.json", kHuge}, {"z.json", 13}}));
    EXPECT_EQ(preview.plan.added.size(), 3u);
}

TEST(DeviceBackupTest, TheOfferedNameSaysWhichDeviceAndWhen) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 16;
    when.tm_hour = 18;
    when.tm_min = 30;
    const struct {
        const char* device;
        const char* name;
    } cases[] = {
        {"/media/ana/LANTERNMOTH", "LANTERNMOTH-media-ana-2026-12-16-1830.zip"},
        {"/mnt/LANTERNMOTH/", "LANTERNMOTH-mnt-2026-12-16-1830.zip"},
        {"/LANTERNMOTH", "LANTERNMOTH-2026-12-16-1830.zip"},
        {"/media/a:b/c*d\x01/lanternmoth", "lanternmoth-media-a_b-c_d_-2026-12-16-1830.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultBackupName(c.device, when), c.name) << c.device;
    const std::string deep = "/" + std::string(300, 'x') + "/LANTERNMOTH";
    EXPECT_LE(defaultBackupName(deep, when).size(), 255u);

    const std::set<std::string> taken{"a.zip", "a-2.zip"};
    const auto isTaken = [&](const std::string& name) { return taken.contains(name); };
    EXPECT_EQ(freeBackupName("b.zip", isTaken), "b.zip");
    EXPECT_EQ(freeBackupName("a.zip", isTaken), "a-3.zip");
}

}  // namespace
}  // namespace lanternmoth
