// The device's root held for one operation: present while the device is, gone when its
// folder is removed, renamed away or unmounted; folders below it opened without links.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "content/device_root.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(DeviceRootTest, GoneOnceItsFolderIsRemovedOrReplaced) {
    const struct {
        const char* name;
        void (*take)(const std::string& device);
    } cases[] = {
        {"removed", [](const std::string& d) { fs::remove_all(d); }},
        {"renamed away", [](const std::string& d) { fs::rename(d, d + "-old"); }},
        {"replaced by an empty folder",
         [](const std::string& d) {
             fs::rename(d, d + "-old");
             fs::create_directory(d);
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string device = dir.makeDir("LANTERNMOTH");
        DeviceRoot root(device);
        EXPECT_TRUE(root.present()) << c.name;
        c.take(device);
        EXPECT_FALSE(root.present()) << c.name;
        EXPECT_THROW(root.requirePresent(), DeviceRemovedError) << c.name;
    }
    TempDir dir;
    EXPECT_THROW(DeviceRoot(dir / "absent"), DeviceRemovedError);
}

// Each name of a folder's path is opened on its own, so a link anywhere on the way is
// never followed, and nothing above the root is reached.
TEST(DeviceRootTest, FoldersAreOpenedWithoutFollowingLinks) {
    TempDir dir;
    const std::string device = dir.makeDir("LANTERNMOTH");
    dir.write("LANTERNMOTH/animations/Mine/mark", "x");
    dir.write("elsewhere/Mine/mark", "x");
    dir.link(dir / "elsewhere", "LANTERNMOTH/linked");
    dir.link("animations", "LANTERNMOTH/alias");
    dir.write("LANTERNMOTH/file", "x");
    DeviceRoot root(device);
    using namespace std::string_literals;
    const struct {
        std::string relative;
        const char* opened;  // the folder opened, below the temporary folder; null: none
    } cases[] = {
        {"animations", "LANTERNMOTH/animations"},
        {"animations/Mine", "LANTERNMOTH/animations/Mine"},
        {"./animations//Mine/", "LANTERNMOTH/animations/Mine"},
        {"", "LANTERNMOTH"},
        {".", "LANTERNMOTH"},
        {"linked", nullptr},
        {"linked/Mine", nullptr},
        {"alias", nullptr},  // a link, even one that stays on the device
        {"alias/Mine", nullptr},
        {"animations/../animations", nullptr},
        {"..", nullptr},
        {"file", nullptr},
        {"animations/Mine/mark", nullptr},
        {"absent", nullptr},
        {"animations/Mine\0"s, nullptr},
    };
    for (const auto& c : cases) {
        const auto folder = root.openFolder(c.relative);
        ASSERT_EQ(folder.has_value(), c.opened != nullptr) << c.relative;
        if (folder) {
            struct stat byHandle {};
            struct stat byPath {};
            ASSERT_EQ(::fstat(folder->fd(), &byHandle), 0);
            ASSERT_EQ(::stat((dir / c.opened).c_str(), &byPath), 0);
            EXPECT_EQ(byHandle.st_ino, byPath.st_ino) << c.relative;
        }
    }
    EXPECT_FALSE(root.namesIgnoreCase());  // the test folders are on a case-sensitive disk
}

// An unmounted drive leaves its empty mount point behind: the handle still reaches the
// detached file system, but the path no longer leads to it.
TEST(DeviceRootTest, GoneOnceItsFileSystemIsUnmounted) {
    TempDir dir;
    const std::string device = dir.makeDir("LANTERNMOTH");
    if (::mount("tmpfs", device.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    DeviceRoot root(device);
    EXPECT_TRUE(root.present());
    ASSERT_EQ(::umount2(device.c_str(), MNT_DETACH), 0);
    EXPECT_FALSE(root.present());
}

}  // namespace
}  // namespace lanternmoth
