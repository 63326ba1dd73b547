// The watched device search answers as a complete search does on a real ext4 volume
// (built by mkfs.ext4 from a folder, altered with debugfs, mounted from a loop device) whose
// folders are not as the kernel would have left them: a link count written wrong by another
// system's driver or by damage is not taken to say what a folder holds, and a folder whose
// listing cannot be read ends both searches there. Skipped where the machine cannot mount
// (not root, no loop device, e2fsprogs missing).
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device/drive_finder.h"
#include "device/watched_drive_search.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
using Paths = std::vector<std::string>;

bool runQuietly(const std::string& command) {
    return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

// A 4 MB ext4 volume holding the given folders and empty files, changed by the debugfs
// commands, mounted read-only at `path()` while the object lives.
class AlteredExt4Volume {
public:
    AlteredExt4Volume(const std::vector<std::string>& folders,
                      const std::vector<std::string>& files,
                      const std::vector<std::string>& debugfsCommands) {
        if (::geteuid() != 0) {
            _unavailable = "a loop device needs root";
            return;
        }
        if (!runQuietly("command -v mkfs.ext4 && command -v debugfs && command -v e2fsck")) {
            _unavailable = "needs mkfs.ext4, debugfs and e2fsck (e2fsprogs)";
            return;
        }
        for (const std::string& folder : folders)
            _dir.makeDir("tree/" + folder);
        for (const std::string& file : files)
            _dir.write("tree/" + file, "");
        const std::string image = _dir / "volume.img";
        // e2fsck -D indexes the large folders, as the kernel would have.
        if (!runQuietly("truncate -s 4M " + image + " && mkfs.ext4 -q -d " + (_dir / "tree") + " " +
                        image + " && { e2fsck -fyD " + image + " || [ $? -eq 1 ]; }")) {
            _unavailable = "mkfs.ext4 failed";
            return;
        }
        for (const std::string& command : debugfsCommands) {
            if (!runQuietly("debugfs -w -R '" + command + "' " + image)) {
                _unavailable = "debugfs failed: " + command;
                return;
            }
        }
        _path = _dir.makeDir("volume");
        if (!runQuietly("mount -t ext4 -o loop,ro,errors=continue " + image + " " + _path)) {
            _unavailable = "could not mount a loop device";
            return;
        }
        _mounted = true;
    }
    ~AlteredExt4Volume() {
        if (_mounted)
            ::umount2(_path.c_str(), MNT_DETACH);
    }
    AlteredExt4Volume(const AlteredExt4Volume&) = delete;
    AlteredExt4Volume& operator=(const AlteredExt4Volume&) = delete;

    const std::string& unavailable() const { return _unavailable; }
    const std::string& path() const { return _path; }

private:
    TempDir _dir;
    std::string _path;
    bool _mounted = false;
    std::string _unavailable;
};

TEST(DamagedDiskSearchTest, TheWatchedSearchAnswersAsACompleteSearch) {
    // Files enough that the folder's listing has an index block, whose damage the kernel
    // reports when the folder is read.
    std::vector<std::string> manyFiles;
    for (int i = 0; i < 100; ++i)
        manyFiles.push_back("b/leaf/a-file-with-a-name-long-enough-" + std::to_string(i));

    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        std::vector<std::string> damage;
        Paths devicesOnVolume;
        bool volumeListable;
    };
    const std::vector<Case> cases = {
        {"a folder whose link count says it holds no folder, though it holds one",
         {"a/sub/LANTERNMOTH", "c"},
         {},
         {"sif /a links_count 2"},
         {"a/sub/LANTERNMOTH"},
         true},
        {"a folder holding no folder whose listing cannot be read",
         {"b/leaf"},
         manyFiles,
         {"zap_block -f /b/leaf -o 48 -l 4 -p 85 0"},
         {},
         false},
    };
    for (const Case& c : cases) {
        const AlteredExt4Volume volume(c.folders, c.files, c.damage);
        if (!volume.unavailable().empty())
            GTEST_SKIP() << volume.unavailable();
        // A scan folder after the volume: searched only when the volume could be listed.
        TempDir after;
        after.makeDir("LANTERNMOTH");
        const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                         {volume.path(), after.path()}};
        Paths expected;
        for (const std::string& device : c.devicesOnVolume)
            expected.push_back(volume.path() + "/" + device);
        if (c.volumeListable)
            expected.push_back(after / "LANTERNMOTH");
        ASSERT_EQ(findLanternMothDrives(sources), expected) << c.what;

        WatchedDriveSearch watched(sources);
        EXPECT_EQ(watched.search(), expected) << c.what;
        EXPECT_EQ(watched.search(), expected) << c.what << ", searched again";
        EXPECT_TRUE(watched.isWatching()) << c.what;
    }
}

}  // namespace
}  // namespace lanternmoth
