// A device that goes away in the middle of an operation: its folder removed, swapped for
// an empty one (what an unmounted drive leaves behind at its mount point), or a real
// tmpfs unmounted. The operation fails clearly and writes nothing anywhere.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/atomic_file.h"
#include "content/content_error.h"
#include "device/directory_summary.h"
#include "editor/scene_order_saving.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::listFolder;
using testing::readFile;
using testing::TempDir;

const std::string kPlaylist = R"({"scenes":"animations","order":["a","b"]})";

// A device folder named LANTERNMOTH inside a temporary folder, with a playlist, two
// scenes and a nested folder.
struct Device {
    TempDir dir;
    std::string path = dir / "LANTERNMOTH";

    Device() {
        dir.write("LANTERNMOTH/showcard.json", kPlaylist);
        dir.write("LANTERNMOTH/animations/a.json", R"({"name":"A"})");
        dir.write("LANTERNMOTH/animations/b.json", R"({"name":"B"})");
        dir.write("LANTERNMOTH/notes/old/c.txt", "c");
    }
    void remove() const { fs::remove_all(path); }
    // Moves the device aside and leaves an empty folder in its place.
    void swapForEmptyFolder() const {
        fs::rename(path, dir / "aside");
        fs::create_directory(path);
    }
};

// Entries mapped by their names: the save reads the scene files after the listing.
const SceneOrder kTwoScenesOrder{{"B", std::nullopt}, {"A", std::nullopt}};

// Saves the order; `goAway` runs at the first scene file the save reads, after the
// playlist and the listing and before anything is written.
std::string saveWhile(const Device& device, const std::function<void()>& goAway) {
    bool gone = false;
    return failureOf([&] {
        updateShowcardOrder(device.path, kTwoScenesOrder, FileReplaceSteps::system(),
                            [&](const std::string& path) {
                                std::string content = readFile(path);
                                if (!gone && path.find("/animations/") != std::string::npos) {
                                    gone = true;
                                    goAway();
                                }
                                return content;
                            });
    });
}

// Walks the device's summary; `goAway` runs when the walk meets `atEntry`.
std::string walkWhile(const Device& device, const std::string& atEntry,
                      const std::function<void()>& goAway) {
    class InterruptedWalker : public TreeWalker {
    public:
        std::string atEntry;
        std::function<void()> goAway;
        mutable bool gone = false;
        bool isFolder(const std::string& root) const override {
            return systemTreeWalker().isFolder(root);
        }
        void walk(const std::string& root,
                  const std::function<void(const TreeEntry&)>& visit) const override {
            systemTreeWalker().walk(root, [&](const TreeEntry& entry) {
                visit(entry);
                if (!gone && entry.path.ends_with(atEntry)) {
                    gone = true;
                    goAway();
                }
            });
        }
    } walker;
    walker.atEntry = atEntry;
    walker.goAway = goAway;
    return failureOf([&] { gatherDirectorySummary(device.path, walker); });
}

TEST(DeviceGoneTest, TheWriterNeverMakesTheFileItReplaces) {
    TempDir dir;
    const std::string failure =
        failureOf([&] { replaceFileAtomically(dir / "showcard.json", "{}"); });
    EXPECT_NE(failure.find("No such file or directory"), std::string::npos) << failure;
    EXPECT_EQ(listFolder(dir.path()), "");
}

TEST(DeviceGoneTest, ASaveWhoseDeviceGoesWritesNothingAnywhere) {
    {
        SCOPED_TRACE("device folder removed");
        const Device device;
        const std::string failure = saveWhile(device, [&] { device.remove(); });
        EXPECT_NE(failure.find("No such file or directory"), std::string::npos) << failure;
        EXPECT_FALSE(fs::exists(device.path));  // not made again
    }
    {
        SCOPED_TRACE("device folder swapped for an empty one");
        const Device device;
        const std::string failure = saveWhile(device, [&] { device.swapForEmptyFolder(); });
        EXPECT_NE(failure.find("No such file or directory"), std::string::npos) << failure;
        EXPECT_EQ(listFolder(device.path), "");
        EXPECT_EQ(readFile(device.dir / "aside/showcard.json"), kPlaylist);
        EXPECT_EQ(listFolder(device.dir / "aside"), "animations notes showcard.json");
    }
}

TEST(DeviceGoneTest, AWalkWhoseDeviceGoesFailsInsteadOfSummingWhatItSaw) {
    for (const char* entry : {"animations", "a.json", "notes/old/c.txt"}) {
        SCOPED_TRACE(entry);
        {
            const Device device;
            EXPECT_NE(walkWhile(device, entry, [&] { device.remove(); })
                          .find("No such file or directory"),
                      std::string::npos);
        }
        {
            const Device device;
            EXPECT_NE(walkWhile(device, entry, [&] { device.swapForEmptyFolder(); })
                          .find("No such file or directory"),
                      std::string::npos);
        }
    }
}

TEST(DeviceGoneTest, AFolderRemovedOnADeviceThatStaysIsPassedOver) {
    const Device device;
    // "notes" is removed as soon as it is met, before the walk goes into it.
    EXPECT_EQ(walkWhile(device, "notes", [&] { fs::remove_all(device.path + "/notes"); }),
              "no failure");
}

// Where the machine lets the tests mount, the device is a real tmpfs unmounted in the
// middle; its empty mount point stays, as it does for a drive mounted by hand.
TEST(DeviceGoneTest, ATmpfsUnmountedMidOperation) {
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "walk");
        Device device;
        const std::string content = readFile(device.path + "/showcard.json");
        device.remove();
        fs::create_directory(device.path);
        if (::mount("tmpfs", device.path.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        // Whatever the test does, no mount outlives it (one already gone fails harmlessly).
        const std::unique_ptr<const char, void (*)(const char*)> unmountAtEnd(
            device.path.c_str(), [](const char* path) { ::umount2(path, MNT_DETACH); });
        device.dir.write("LANTERNMOTH/showcard.json", content);
        device.dir.write("LANTERNMOTH/animations/a.json", R"({"name":"A"})");
        device.dir.write("LANTERNMOTH/animations/b.json", R"({"name":"B"})");
        const auto unmount = [&] { ASSERT_EQ(::umount2(device.path.c_str(), MNT_DETACH), 0); };
        const std::string failure =
            saving ? saveWhile(device, unmount) : walkWhile(device, "animations", unmount);
        EXPECT_NE(failure.find("No such file or directory"), std::string::npos) << failure;
        EXPECT_EQ(listFolder(device.path), "");  // nothing on the computer's own disk
    }
}

}  // namespace
}  // namespace lanternmoth
