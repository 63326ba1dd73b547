// The message each kind of failure a device read or write can meet ends up as, each made
// for real: a chmod'd folder read or written as an unprivileged user, a file over the read
// limit, a read the kernel answers with an input/output error, a device folder taken away,
// and, where the machine lets the tests mount, a read-only, a full and an unmounted tmpfs.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "content/atomic_file.h"
#include "content/json_file.h"
#include "content/text_animation_update.h"
#include "device/device_failure_message.h"
#include "editor/scene_order_saving.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::TempDir;

const SceneOrder kOneSceneOrder{{"A", std::nullopt}};

// A device folder "dev" with a playlist and one text scene.
std::string makeDevice(const TempDir& dir) {
    dir.write("dev/showcard.json", R"({"scenes":"animations","order":["a"]})");
    dir.write("dev/animations/a.json", R"({"name":"A","frames":[[["text","hi"]]]})");
    return dir / "dev";
}

std::string saveMessage(const std::string& device) {
    return saveFailureMessage(failureOf([&] { updateShowcardOrder(device, kOneSceneOrder); }),
                              device);
}

std::string textEditMessage(const std::string& device) {
    return sceneUpdateFailureMessage(updateTextAnimationFile("a.json", "new", device).failure,
                                     device);
}

struct MessageCase {
    const char* what;
    std::function<std::string(const TempDir&)> message;  // makes the failure, words it
    const char* expected;
};

void expectMessages(const MessageCase* begin, const MessageCase* end) {
    for (const MessageCase* c = begin; c != end; ++c) {
        TempDir dir;
        EXPECT_EQ(c->message(dir), c->expected) << c->what;
    }
}

TEST(DeviceFailureMessageTest, RealFailuresInTheUsersWords) {
    const MessageCase cases[] = {
        {"a save into a folder the user may not write",
         [](const TempDir& dir) {
             const std::string device = makeDevice(dir);
             dir.shareWithUnprivilegedUser();
             fs::permissions(device, fs::perms::owner_write, fs::perm_options::remove);
             return testing::runUnprivileged([&] { return saveMessage(device); });
         },
         "Failed to save changes: You do not have permission to change this device."},
        {"a read of a file the user may not read",
         [](const TempDir& dir) {
             const std::string device = makeDevice(dir);
             dir.shareWithUnprivilegedUser();
             fs::permissions(device + "/showcard.json", fs::perms::none);
             return testing::runUnprivileged([&] {
                 return deviceFailureMessage(
                     failureOf([&] { readWholeFile(device + "/showcard.json"); }), device);
             });
         },
         "You do not have permission to read this device."},
        {"a scene file over the read limit",
         [](const TempDir& dir) {
             const std::string device = makeDevice(dir);
             fs::resize_file(device + "/animations/a.json", kMaxFileBytes + 1);
             return textEditMessage(device);
         },
         "Failed to update scene: The file is too large (over 8 MiB)."},
        // The kernel refuses to read unmapped memory of a process with EIO: the one
        // input/output error a test can make without a failing drive.
        {"a read the kernel answers with an input/output error",
         [](const TempDir& dir) {
             return deviceFailureMessage(failureOf([] { readWholeFile("/proc/self/mem"); }),
                                         makeDevice(dir));
         },
         "The device could not be read or written (input/output error)."},
        {"a text edit on a device whose folder has gone",
         [](const TempDir& dir) {
             const std::string device = makeDevice(dir);
             fs::rename(device, dir / "pulled");
             return textEditMessage(device);
         },
         "Failed to update scene: The device was removed."},
        {"a read of a device whose folder has gone",
         [](const TempDir& dir) {
             const std::string device = makeDevice(dir);
             fs::rename(device, dir / "pulled");
             return deviceFailureMessage(
                 failureOf([&] { readWholeFile(device + "/showcard.json"); }), device);
         },
         "The device was removed."},
        // A file missing from a device that is still there is only a missing file.
        {"a text edit whose scene file has gone",
         [](const TempDir& dir) {
             const std::string device = makeDevice(dir);
             fs::remove(device + "/animations/a.json");
             return textEditMessage(device);
         },
         "Failed to update scene: File or directory not found."},
        // The save's own worded failure is shown as it is, with "Exception:" once.
        {"a save whose playlist has gone",
         [](const TempDir& dir) {
             const std::string device = makeDevice(dir);
             fs::remove(device + "/showcard.json");
             return saveMessage(device);
         },
         "Failed to save changes: Exception: showcard.json not found"},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

// A tmpfs holding the device, for the failures only a real file system makes; the test is
// skipped where the machine does not let it mount.
class MountedDeviceTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string device = dir / "dev";

    void mountDevice(bool withContent = true) {
        fs::create_directory(device);
        if (::mount("tmpfs", device.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
        if (withContent)
            makeDevice(dir);
    }

    void TearDown() override {
        if (mounted)
            ::umount2(device.c_str(), MNT_DETACH);  // one already gone fails harmlessly
    }

private:
    bool mounted = false;
};

TEST_F(MountedDeviceTest, ReadOnlyDevice) {
    mountDevice();
    if (IsSkipped())
        return;
    ASSERT_EQ(::mount(nullptr, device.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    EXPECT_EQ(saveMessage(device), "Failed to save changes: The device is read-only.");
    EXPECT_EQ(textEditMessage(device), "Failed to update scene: The device is read-only.");
}

TEST_F(MountedDeviceTest, FullDevice) {
    mountDevice();
    if (IsSkipped())
        return;
    const std::string failure = failureOf(
        [&] { replaceFileAtomically(device + "/showcard.json", std::string(200 * 1024, 'x')); });
    // Refused before writing, with what was needed and what the file system has free.
    const std::string message = saveFailureMessage(failure, device);
    EXPECT_TRUE(message.starts_with("Failed to save changes: The device is full: 200.0 KB needed, "))
        << message;
    EXPECT_TRUE(message.ends_with(" KB free.")) << message;
}

TEST_F(MountedDeviceTest, UnmountedDevice) {
    mountDevice();
    if (IsSkipped())
        return;
    // Unmounting leaves the empty mount point behind.
    ASSERT_EQ(::umount2(device.c_str(), MNT_DETACH), 0) << std::strerror(errno);
    EXPECT_EQ(textEditMessage(device), "Failed to update scene: The device was removed.");
}

// Empty as an unmounted drive's folder, but still mounted: a drive freshly formatted.
TEST_F(MountedDeviceTest, EmptyDeviceStillMounted) {
    mountDevice(false);
    if (IsSkipped())
        return;
    EXPECT_EQ(
        deviceFailureMessage(failureOf([&] { readWholeFile(device + "/showcard.json"); }), device),
        "File or directory not found.");
}

}  // namespace
}  // namespace lanternmoth
