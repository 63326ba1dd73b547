// A device that goes away in the middle of an operation: its folder removed, renamed away,
// swapped for an empty one (what an unmounted drive leaves behind at its mount point), or a
// real tmpfs unmounted. Every writer is made to meet it at each of its steps; it ends with
// "The device was removed.", leaves the device as it was or as fully written, and writes
// nothing anywhere else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/atomic_file.h"
#include "content/content_error.h"
#include "content/device_root.h"
#include "content/json_file.h"
#include "content/text_animation_update.h"
#include "device/device_failure_message.h"
#include "device/directory_summary.h"
#include "editor/scene_order_saving.h"
#include "fake_device.h"
#include "files/scene_file_actions.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::listFolder;
using testing::readFile;
using testing::TempDir;

const std::string kPlaylist = R"({"scenes":"animations","order":["a","b"]})";

// A device folder named LANTERNMOTH inside a temporary folder, with a playlist, two
// scenes and a nested folder; on a tmpfs of its own when asked and the machine lets it.
struct Device {
    TempDir dir;
    std::string path = dir / "LANTERNMOTH";
    bool mounted = false;

    explicit Device(bool onTmpfs = false) {
        fs::create_directory(path);
        mounted = onTmpfs && ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=1m") == 0;
        dir.write("LANTERNMOTH/showcard.json", kPlaylist);
        dir.write("LANTERNMOTH/animations/a.json", R"({"name":"A","frames":[[["text","hi"]]]})");
        dir.write("LANTERNMOTH/animations/b.json", R"({"name":"B"})");
        dir.write("LANTERNMOTH/notes/old/c.txt", "c");
    }
    // Whatever the test did, no mount outlives it (one already gone fails harmlessly).
    ~Device() {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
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

// Every entry below `folder`, temporary files included, with its content.
std::map<std::string, std::string> entriesBelow(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = entry.path().string().substr(folder.size() + 1);
        entries[relative] = entry.is_symlink()     ? "(link)"
                            : entry.is_directory() ? "(folder)"
                                                   : readFile(entry.path());
    }
    return entries;
}

// The steps of a write, in order, where the device is made to go.
enum class Point {
    Start,    // before the operation begins
    Look,     // while the save reads the scene files, before anything is written
    Room,     // at the room check, before the temporary file is made: the check just
              // before the rename meets it
    Rename,   // between the temporary file and the rename, which then goes ahead
    Flush,    // after the rename, before the folder is flushed
    Removal,  // just before a deleted file is removed
};

const char* pointName(Point point) {
    constexpr const char* names[] = {"start", "look", "room", "rename", "flush", "removal"};
    return names[static_cast<int>(point)];
}

struct Seams {
    FileReplaceSteps steps = FileReplaceSteps::system();
    std::function<int(const char*)> removeFile;
    SceneScan::FileReader reader;
};

// The writer's own seams, each handing on to the system, with `yank` run at `point`.
Seams seamsYankingAt(Point point, const std::function<void()>& yank) {
    Seams seams;
    const FileReplaceSteps& system = FileReplaceSteps::system();
    const auto renameAfter = [yank](auto rename) {
        return [yank, rename](const char* from, const char* to) {
            yank();
            return rename(from, to);
        };
    };
    const auto renameBefore = [yank](auto rename) {
        return [yank, rename](const char* from, const char* to) {
            const int result = rename(from, to);
            yank();
            return result;
        };
    };
    switch (point) {
        case Point::Start:
            break;
        case Point::Look:
            seams.reader = [yank](const std::string& path) {
                std::string content = readWholeFile(path);
                if (path.find("/animations/") != std::string::npos)
                    yank();
                return content;
            };
            break;
        case Point::Room:
            seams.steps.room = [yank](const char*) {
                yank();
                return std::optional<FileReplaceSteps::Room>();
            };
            break;
        case Point::Rename:
            seams.steps.rename = renameAfter(system.rename);
            seams.steps.renameNoReplace = renameAfter(system.renameNoReplace);
            break;
        case Point::Flush:
            seams.steps.rename = renameBefore(system.rename);
            seams.steps.renameNoReplace = renameBefore(system.renameNoReplace);
            break;
        case Point::Removal:
            seams.removeFile = [yank](const char* path) {
                yank();
                return ::unlink(path);
            };
            break;
    }
    return seams;
}

struct Operation {
    const char* name;
    std::function<void(const std::string& device, const Seams&)> run;
    std::string (*word)(std::string_view failure, const std::string& device);
    std::string worded;  // what the user is shown
    std::vector<Point> points;
    // The deletion writes the playlist before it removes the file: a device gone between
    // the two keeps the new playlist and the file.
    bool playlistFirst = false;
};

const std::vector<Operation>& writers() {
    static const std::vector<Operation> operations = {
        {"save",
         [](const std::string& d, const Seams& s) {
             updateShowcardOrder(d, kTwoScenesOrder, s.steps, s.reader);
         },
         saveFailureMessage,
         "Failed to save changes: The device was removed.",
         {Point::Start, Point::Look, Point::Room, Point::Rename, Point::Flush}},
        {"text rewrite",
         [](const std::string& d, const Seams& s) {
             const TextUpdateOutcome outcome =
                 updateTextAnimation({"a.json", ""}, {"Renamed", "bye"}, d, s.steps);
             if (!outcome)
                 throw ContentError(outcome.failure);
         },
         sceneUpdateFailureMessage,
         "Failed to update scene: The device was removed.",
         {Point::Start, Point::Room, Point::Rename, Point::Flush}},
        {"add",
         [](const std::string& d, const Seams& s) {
             const AddOutcome outcome =
                 addSceneFiles(d, {{{"c.json", "", R"({"name":"C"})"}, std::nullopt}}, s.steps);
             if (outcome.added.size() != 1)
                 throw ContentError(notAddedMessage(outcome));
         },
         deviceFailureMessage,  // shown after "Failed to add scenes: "
         std::string(kDeviceRemoved),
         {Point::Start, Point::Room, Point::Rename, Point::Flush}},
        {"duplicate",
         [](const std::string& d, const Seams& s) { duplicateSceneFile(d, "a.json", s.steps); },
         deviceFailureMessage,  // shown after "Failed to copy scene: "
         std::string(kDeviceRemoved),
         {Point::Start, Point::Room, Point::Rename, Point::Flush}},
        {"delete",
         [](const std::string& d, const Seams& s) {
             deleteSceneFile(d, "a.json", s.steps, s.removeFile);
         },
         deviceFailureMessage,  // shown after "Failed to delete scene: "
         std::string(kDeviceRemoved),
         {Point::Start, Point::Room, Point::Rename, Point::Flush, Point::Removal},
         true},
    };
    return operations;
}

// How the device goes, and what is left of it.
struct Way {
    const char* name;
    bool onTmpfs;
    void (*goAway)(const Device& device);
    const char* leftInFolder;  // the temporary folder's entries afterwards
    bool leavesFolder;         // an empty folder stands at the device's path
    bool deviceKept;           // the device can still be looked at through a handle
};

const Way kFolderWays[] = {
    {"removed", false, [](const Device& d) { d.remove(); }, "", false, false},
    {"renamed away", false, [](const Device& d) { fs::rename(d.path, d.dir / "aside"); }, "aside",
     false, true},
    {"swapped for an empty folder", false, [](const Device& d) { d.swapForEmptyFolder(); },
     "LANTERNMOTH aside", true, true},
};

const Way kUnmounted = {
    "tmpfs unmounted",
    true,
    [](const Device& d) { EXPECT_EQ(::umount2(d.path.c_str(), MNT_DETACH), 0); },
    "LANTERNMOTH",
    true,
    true};

void expectGoneAt(const Operation& op, Point point, const Way& way) {
    SCOPED_TRACE(std::string(op.name) + ", " + way.name + " at " + pointName(point));
    Device twin;
    op.run(twin.path, Seams());
    const auto written = entriesBelow(twin.path);

    Device device(way.onTmpfs);
    ASSERT_EQ(device.mounted, way.onTmpfs);
    const auto before = entriesBelow(device.path);
    // Where the device went, looked at through a handle held from the start.
    const int held = ::open(device.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    bool gone = false;
    const auto yank = [&] {
        if (!gone) {
            gone = true;
            way.goAway(device);
        }
    };
    if (point == Point::Start)
        yank();
    const std::string failure =
        failureOf([&] { op.run(device.path, seamsYankingAt(point, yank)); });
    EXPECT_TRUE(gone);  // the write did reach that step

    // An empty folder in the device's place before the start is all the writer can see:
    // its own failure, which the user is told as the removal.
    if (point != Point::Start || !way.leavesFolder) {
        EXPECT_EQ(failure, kDeviceRemoved);
    }
    EXPECT_EQ(op.word(failure, device.path), op.worded) << failure;
    EXPECT_EQ(listFolder(device.dir.path()), way.leftInFolder);
    if (way.leavesFolder) {
        EXPECT_EQ(listFolder(device.path), "");  // nothing on the computer's own disk
    }
    if (way.deviceKept) {
        auto expected = before;
        if (point == Point::Removal || (!op.playlistFirst && point >= Point::Rename))
            expected = written;
        else if (point >= Point::Rename)
            expected["showcard.json"] = written.at("showcard.json");
        EXPECT_EQ(entriesBelow("/proc/self/fd/" + std::to_string(held)), expected);
    }
    ::close(held);
}

TEST(DeviceGoneTest, EveryWriterWhoseDeviceGoesWritesNothingAnywhere) {
    for (const Operation& op : writers()) {
        for (const Point point : op.points) {
            for (const Way& way : kFolderWays)
                expectGoneAt(op, point, way);
        }
    }
}

// Where the machine lets the tests mount, the device is a real tmpfs unmounted in the
// middle; its empty mount point stays, as it does for a drive mounted by hand.
TEST(DeviceGoneTest, EveryWriterWhoseTmpfsIsUnmountedWritesNothingAnywhere) {
    if (!Device(true).mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    for (const Operation& op : writers()) {
        for (const Point point : op.points)
            expectGoneAt(op, point, kUnmounted);
    }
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

TEST(DeviceGoneTest, AWalkWhoseTmpfsIsUnmountedFails) {
    const Device device(true);
    if (!device.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string failure = walkWhile(device, "animations", [&] { kUnmounted.goAway(device); });
    EXPECT_NE(failure.find("No such file or directory"), std::string::npos) << failure;
    EXPECT_EQ(listFolder(device.path), "");  // nothing on the computer's own disk
}

}  // namespace
}  // namespace lanternmoth
