// What an open device page is told about changes on its device: anything another program
// does to the playlist, a scene file or the scenes folder is a change (a dot-named scene
// file too, for the listing shows it); the temporary files a safe write leaves while it
// writes are not; the device's root going is said as such.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "device/device_change_watch.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;
using Change = DeviceChangeWatch::Change;

TEST(DeviceChangeWatchTest, TellsWhatAnotherProgramChanges) {
    const struct {
        const char* name;
        void (*change)(const std::string& device);
        Change told;
    } cases[] = {
        {"nothing", [](const std::string&) {}, Change::None},
        {"playlist rewritten",
         [](const std::string& d) { std::ofstream(d + "/showcard.json") << R"({"order":[]})"; },
         Change::Changed},
        {"scene added",
         [](const std::string& d) { std::ofstream(d + "/animations/new.json") << "{}"; },
         Change::Changed},
        {"scene removed", [](const std::string& d) { fs::remove(d + "/animations/a.json"); },
         Change::Changed},
        {"scene renamed",
         [](const std::string& d) {
             fs::rename(d + "/animations/a.json", d + "/animations/b.json");
         },
         Change::Changed},
        {"scenes folder renamed",
         [](const std::string& d) { fs::rename(d + "/animations", d + "/other"); },
         Change::Changed},
        {"a writer's temporary file",
         [](const std::string& d) {
             std::ofstream(d + "/animations/.a.json.tmp-x1Ab2C") << "{}";
             fs::remove(d + "/animations/.a.json.tmp-x1Ab2C");
         },
         Change::None},
        {"a dot-named scene file added (listed as any other)",
         [](const std::string& d) { std::ofstream(d + "/animations/.hidden.json") << "{}"; },
         Change::Changed},
        {"a whole file renamed over a scene",
         [](const std::string& d) {
             std::ofstream(d + "/animations/.a.json.tmp-x2Ab2C") << R"({"name":"New"})";
             fs::rename(d + "/animations/.a.json.tmp-x2Ab2C", d + "/animations/a.json");
         },
         Change::Changed},
        {"a file in another folder",
         [](const std::string& d) { std::ofstream(d + "/elsewhere/x.json") << "{}"; },
         Change::None},
        {"the root renamed away", [](const std::string& d) { fs::rename(d, d + "-pulled"); },
         Change::RootGone},
    };
    for (const auto& c : cases) {
        const TempDir device;
        device.write("showcard.json", R"({"scenes":"animations","order":["a"]})");
        device.write("animations/a.json", R"({"name":"A"})");
        device.makeDir("elsewhere");
        DeviceChangeWatch watch;
        ASSERT_GE(watch.fd(), 0);
        ASSERT_TRUE(watch.watchDevice(device.path(), "animations")) << c.name;
        EXPECT_EQ(watch.takeChanges(), Change::None) << c.name;  // placing tells nothing
        c.change(device.path());
        EXPECT_EQ(watch.takeChanges(), c.told) << c.name;
        EXPECT_EQ(watch.takeChanges(), Change::None) << c.name;  // told once
        if (fs::exists(device.path() + "-pulled"))
            fs::rename(device.path() + "-pulled", device.path());
    }
}

// A file another program writes in place counts as being written until it is closed; a
// safe write's temporary never does.
TEST(DeviceChangeWatchTest, TellsAFileStillBeingWritten) {
    const TempDir device;
    device.write("showcard.json", R"({"scenes":"animations","order":["a"]})");
    device.write("animations/a.json", R"({"name":"A"})");
    DeviceChangeWatch watch;
    ASSERT_TRUE(watch.watchDevice(device.path(), "animations"));
    const struct {
        const char* name;
        bool counts;
    } files[] = {
        {"showcard.json", true},
        {"animations/a.json", true},
        {"animations/.a.json.tmp-Qw3rt5", false},
    };
    for (const auto& f : files) {
        std::ofstream file(device / f.name, std::ios::trunc);
        file << "{\"na" << std::flush;
        EXPECT_EQ(watch.takeChanges(), f.counts ? Change::Changed : Change::None) << f.name;
        EXPECT_EQ(watch.writing(), f.counts) << f.name;
        file << "me\":\"B\"}";
        file.close();
        watch.takeChanges();
        EXPECT_FALSE(watch.writing()) << f.name;
    }
    // A file removed while it is written is not waited for.
    std::ofstream file(device / "animations/b.json");
    file << "{" << std::flush;
    watch.takeChanges();
    EXPECT_TRUE(watch.writing());
    fs::remove(device / "animations/b.json");
    watch.takeChanges();
    EXPECT_FALSE(watch.writing());
}

// A scenes folder the playlist now names instead is watched in the old one's place.
TEST(DeviceChangeWatchTest, FollowsTheScenesFolderItIsGiven) {
    const TempDir device;
    device.write("old/a.json", "{}");
    device.write("new/b.json", "{}");
    DeviceChangeWatch watch;
    ASSERT_TRUE(watch.watchDevice(device.path(), "old"));
    ASSERT_TRUE(watch.watchDevice(device.path(), "new"));
    EXPECT_EQ(watch.takeChanges(), Change::None);
    std::ofstream(device / "old/c.json") << "{}";
    EXPECT_EQ(watch.takeChanges(), Change::None);
    std::ofstream(device / "new/c.json") << "{}";
    EXPECT_EQ(watch.takeChanges(), Change::Changed);
    // A device that is not there is watched nowhere.
    EXPECT_FALSE(watch.watchDevice(device / "missing", "new"));
}

}  // namespace
}  // namespace lanternmoth
