// The device's root held for one operation: present while the device is, gone when its
// folder is removed, renamed away or unmounted; folders below it opened without links.
#include <gtest/gtest.h>

#include <sys/mount.h>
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

TEST(DeviceRootTest, FoldersAreOpenedWithoutFollowingLinks) {
    TempDir dir;
    const std::string device = dir.makeDir("LANTERNMOTH");
    dir.makeDir("LANTERNMOTH/animations");
    dir.makeDir("elsewhere");
    dir.link(dir / "elsewhere", "LANTERNMOTH/linked");
    dir.write("LANTERNMOTH/file", "x");
    DeviceRoot root(device);
    EXPECT_TRUE(root.openFolder("animations"));
    EXPECT_FALSE(root.openFolder("linked"));
    EXPECT_FALSE(root.openFolder("file"));
    EXPECT_FALSE(root.openFolder("absent"));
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
