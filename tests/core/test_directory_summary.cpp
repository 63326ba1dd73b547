#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "device/directory_summary.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::makeSocket;
using testing::sorted;
using testing::TempDir;
using Paths = std::vector<std::string>;

void expectStartValues(const DirectorySummary& summary) {
    EXPECT_EQ(summary.fileCount, 0);
    EXPECT_EQ(summary.directoryCount, 0);
    EXPECT_FALSE(summary.usedBytes.has_value());
    EXPECT_FALSE(summary.capacityBytes.has_value());
    EXPECT_TRUE(summary.files.empty());
}

// Hands the summary a fixed list of entries, then optionally fails, as a drive pulled
// in the middle of a walk would.
class ScriptedWalker : public TreeWalker {
public:
    std::vector<TreeEntry> entries;
    std::string failure;  // thrown after the entries when not empty

    bool isFolder(const std::string&) const override { return true; }
    void walk(const std::string&,
              const std::function<void(const TreeEntry&)>& visit) const override {
        for (const TreeEntry& entry : entries)
            visit(entry);
        if (!failure.empty())
            throw std::runtime_error(failure);
    }
};

TEST(DirectorySummaryTest, CountsNestedFilesAndEveryFolderLevel) {
    TempDir device;
    device.write("showcard.json", "{}\n");
    device.write("animations/a.json", "12345");
    device.write("animations/old/b.json", "1234567");
    device.write("animations/old/empty.json", "");
    device.makeDir("notes/empty");

    const DirectorySummary summary = gatherDirectorySummary(device.path());
    EXPECT_EQ(summary.fileCount, 4);
    EXPECT_EQ(summary.directoryCount, 4);  // animations, animations/old, notes, notes/empty
    EXPECT_EQ(summary.usedBytes, 3 + 5 + 7);
    EXPECT_EQ(summary.capacityBytes, 1990656);
    EXPECT_EQ(sorted(summary.files), (Paths{"animations/a.json", "animations/old/b.json",
                                            "animations/old/empty.json", "showcard.json"}));
}

TEST(DirectorySummaryTest, TreeWithoutFilesHasNoUsedFigureButACapacity) {
    TempDir device;
    for (const bool withFolders : {false, true}) {
        if (withFolders)
            device.makeDir("animations/empty");
        const DirectorySummary summary = gatherDirectorySummary(device.path());
        EXPECT_EQ(summary.fileCount, 0);
        EXPECT_EQ(summary.directoryCount, withFolders ? 2 : 0);
        EXPECT_FALSE(summary.usedBytes.has_value());  // absent, not 0
        EXPECT_EQ(summary.capacityBytes, 1990656);
        EXPECT_TRUE(summary.files.empty());
    }
}

// A device that is a mount point has its file system's size and free space; a plain
// folder has the gadget's fixed size and no free figure of its own.
TEST(DirectorySummaryTest, AMountPointHasItsFileSystemsFigures) {
    TempDir dir;
    const std::string device = dir.makeDir("dev");
    EXPECT_EQ(gatherDirectorySummary(device).capacityBytes, 1990656);
    EXPECT_FALSE(gatherDirectorySummary(device).freeBytes.has_value());
    if (::mount("tmpfs", device.c_str(), "tmpfs", 0, "size=100k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    dir.write("dev/showcard.json", std::string(10 * 1024, 'x'));
    const DirectorySummary summary = gatherDirectorySummary(device);
    ::umount2(device.c_str(), MNT_DETACH);
    EXPECT_EQ(summary.usedBytes, 10 * 1024);
    ASSERT_TRUE(summary.capacityBytes.has_value());
    ASSERT_TRUE(summary.freeBytes.has_value());
    // tmpfs rounds its size to whole pages; the file takes whole pages too.
    EXPECT_GE(*summary.capacityBytes, 100 * 1024);
    EXPECT_LE(*summary.capacityBytes, 104 * 1024);
    EXPECT_LE(*summary.freeBytes, *summary.capacityBytes - 10 * 1024);
    EXPECT_GE(*summary.freeBytes, *summary.capacityBytes - 16 * 1024);
}

// A plain folder keeps the fixed capacity, unless its file system has less room than that
// leaves: then the card shows the room writes will meet.
TEST(DirectorySummaryTest, APlainFolderOnAFullerFileSystemShowsItsRoom) {
    struct RoomyWalker : ScriptedWalker {
        std::int64_t available = 0;
        std::optional<FileSystemSpace> space(const std::string&) const override {
            return FileSystemSpace{1'000'000'000, available, false};
        }
    } walker;
    walker.entries = {{"/d/a.json", EntryKind::File, 1000}};
    walker.available = 5'000'000;
    EXPECT_FALSE(gatherDirectorySummary("/d", walker).freeBytes.has_value());
    walker.available = 4096;
    const DirectorySummary summary = gatherDirectorySummary("/d", walker);
    EXPECT_EQ(summary.capacityBytes, 1990656);
    EXPECT_EQ(summary.freeBytes, 4096);
}

TEST(DirectorySummaryTest, EmptyFileMakesAUsedFigureOfZero) {
    TempDir device;
    device.write("showcard.json", "");
    EXPECT_EQ(gatherDirectorySummary(device.path()).usedBytes, 0);
}

TEST(DirectorySummaryTest, RootThatIsNoFolderYieldsTheStartValues) {
    TempDir place;
    place.write("file", "not a folder");
    for (const std::string& root :
         {place / "gone", place / "file", place / "file/below", std::string()}) {
        SCOPED_TRACE(root);
        expectStartValues(gatherDirectorySummary(root));
    }
}

// A device is any folder of that name, so its tree is outside input. Each hostile tree
// lies in a device with showcard.json (2 bytes) and animations/a.json (5 bytes), beside
// a folder of the user's own; the walk must end with figures that count nothing off the
// device, or with a clear failure, without following a link or opening a pipe.
struct HostileTree {
    const char* what;
    std::function<void(const TempDir& place)> make;
    std::string summary;  // describe() of the summary, or "failed: " and the error's text,
                          // where {device} stands for the device's path
};

std::string describe(const DirectorySummary& summary) {
    return std::to_string(summary.fileCount) + " files, " + std::to_string(summary.directoryCount) +
           " folders, " + (summary.usedBytes ? std::to_string(*summary.usedBytes) : "no") +
           " bytes";
}

std::string summarise(const std::string& root) {
    try {
        return describe(gatherDirectorySummary(root));
    } catch (const std::exception& failure) {
        return std::string("failed: ") + failure.what();
    }
}

TEST(DirectorySummaryTest, HostileTreesEndWithFiguresOfTheDeviceOnlyOrAFailure) {
    const HostileTree cases[] = {
        {"links leading off the device",
         [](const TempDir& place) {
             place.link(place / "users-own", "device/linked-folder");
             place.link("../users-own/big.bin", "device/animations/linked-file");
             place.link(place / "nowhere", "device/dangling");
         },
         "2 files, 1 folders, 7 bytes"},
        {"links to an ancestor and link loops",
         [](const TempDir& place) {
             place.link("..", "device/animations/up");
             place.link(place / "device", "device/animations/root");
             place.link("self", "device/self");
             place.link("loop-b", "device/loop-a");
             place.link("loop-a", "device/loop-b");
         },
         "2 files, 1 folders, 7 bytes"},
        {"a pipe and a socket",
         [](const TempDir& place) {
             ASSERT_EQ(::mkfifo((place / "device/animations/pipe.json").c_str(), 0644), 0);
             makeSocket(place / "device/animations/socket.json");
         },
         "2 files, 1 folders, 7 bytes"},
        {"an unreadable folder",
         [](const TempDir& place) {
             place.write("device/locked/hidden.json", "123");
             ::chmod((place / "device/locked").c_str(), 0);
         },
         "failed: Cannot list folder {device}/locked: Permission denied"},
    };
    for (const HostileTree& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir place;
        place.write("users-own/big.bin", std::string(1000, 'x'));
        place.write("device/showcard.json", "{}");
        place.write("device/animations/a.json", "12345");
        c.make(place);
        place.shareWithUnprivilegedUser();
        const std::string root = place / "device";
        std::string expected = c.summary;
        if (const auto at = expected.find("{device}"); at != std::string::npos)
            expected.replace(at, 8, root);
        EXPECT_EQ(testing::runUnprivileged([&] { return summarise(root); }), expected);
        ::chmod((place / "device/locked").c_str(), 0755);
    }
}

// A chain of folders "a/a/…/a" `depth` deep below `parent`, with end.json at the bottom
// and, every 100 levels, two empty folders beside the next level (so that some are met
// after the walk came back up from below). Its path is longer than the system takes at
// once, so it is built and removed by renames of short paths, one level at a time.
class DeepChain {
public:
    DeepChain(std::string parent, int depth) : _parent(std::move(parent)) {
        fs::create_directories(_parent + "/a");
        std::ofstream(_parent + "/a/end.json") << "1234";
        for (int level = 1; level < depth; ++level) {
            fs::create_directory(_parent + "/x");
            if (level % 100 == 0)
                fs::create_directory(_parent + "/x/before");
            fs::rename(_parent + "/a", _parent + "/x/a");
            if (level % 100 == 0)
                fs::create_directory(_parent + "/x/after");
            fs::rename(_parent + "/x", _parent + "/a");
        }
    }
    ~DeepChain() {
        std::error_code error;
        while (!error && fs::exists(_parent + "/a", error)) {
            fs::rename(_parent + "/a", _parent + "/x", error);
            if (!error && fs::exists(_parent + "/x/a", error))
                fs::rename(_parent + "/x/a", _parent + "/a", error);
            fs::remove_all(_parent + "/x", error);
        }
    }

private:
    std::string _parent;
};

// Lowers the number of files the process may have open, for one scope.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        rlimit lowered = _saved;
        lowered.rlim_cur = std::min(limit, _saved.rlim_cur);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &_saved); }

private:
    rlimit _saved{};
};

// 10,000 levels: the walk neither recurses that deep (the stack would overflow, sooner
// under the sanitizers) nor keeps a folder open per level (beyond the open-file limit).
TEST(DirectorySummaryTest, FolderNestedTenThousandDeepIsWalkedWhole) {
    constexpr int kDepth = 10000;
    TempDir device;
    device.write("showcard.json", "{}");
    const DeepChain chain(device / "deep", kDepth);

    DirectorySummary summary;
    {
        const OpenFileLimit limit(256);
        summary = gatherDirectorySummary(device.path());
    }
    EXPECT_EQ(summary.fileCount, 2);
    EXPECT_EQ(summary.directoryCount, 1 + kDepth + 2 * (kDepth / 100 - 1));
    EXPECT_EQ(summary.usedBytes, 2 + 4);
    std::string deepest = "deep";
    for (int level = 0; level < kDepth; ++level)
        deepest += "/a";
    EXPECT_EQ(sorted(summary.files), (Paths{deepest + "/end.json", "showcard.json"}));
}

TEST(DirectorySummaryTest, RootWithOrWithoutTrailingSeparatorGivesTheSamePaths) {
    TempDir device;
    device.write("animations/a.json", "1");
    device.write("showcard.json", "2");
    const Paths plain = sorted(gatherDirectorySummary(device.path()).files);
    EXPECT_EQ(plain, (Paths{"animations/a.json", "showcard.json"}));
    EXPECT_EQ(sorted(gatherDirectorySummary(device.path() + "/").files), plain);
}

TEST(DirectorySummaryTest, RootLinkLoopFailsTheWholeSummary) {
    TempDir place;
    place.link(place / "loop", "loop");
    try {
        gatherDirectorySummary(place / "loop");
        FAIL() << "a root that cannot be read must fail";
    } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("Too many levels of symbolic links"),
                  std::string::npos)
            << failure.what();
    }
}

TEST(DirectorySummaryTest, WalkFailingPartWayFailsWithItsError) {
    ScriptedWalker walker;
    walker.entries = {{"/d/a.json", EntryKind::File, 10},
                      {"/d/animations", EntryKind::Directory, {}}};
    walker.failure = "Cannot list folder /d/animations: Input/output error";
    EXPECT_THROW(
        {
            try {
                gatherDirectorySummary("/d", walker);
            } catch (const std::runtime_error& failure) {
                EXPECT_STREQ(failure.what(), walker.failure.c_str());
                throw;
            }
        },
        std::runtime_error);
}

TEST(DirectorySummaryTest, FileWithoutReadableLengthIsCountedButAddsNothing) {
    ScriptedWalker walker;
    walker.entries = {{"/d/unreadable.json", EntryKind::File, {}},
                      {"/d/pipe", EntryKind::Other, {}},
                      {"/d/a.json", EntryKind::File, 10}};
    DirectorySummary summary = gatherDirectorySummary("/d", walker);
    EXPECT_EQ(summary.fileCount, 2);
    EXPECT_EQ(summary.usedBytes, 10);
    EXPECT_EQ(summary.files, (Paths{"unreadable.json", "a.json"}));

    walker.entries.pop_back();
    summary = gatherDirectorySummary("/d", walker);
    EXPECT_EQ(summary.fileCount, 1);
    EXPECT_FALSE(summary.usedBytes.has_value());
}

TEST(ToRelativeTest, DropsTheRootAndOneSeparator) {
    const struct {
        const char* root;
        const char* path;
        const char* relative;
    } cases[] = {
        {"/Volumes/LANTERNMOTH/", "/Volumes/LANTERNMOTH/animations/a.json", "animations/a.json"},
        {"/Volumes/LANTERNMOTH", "/Volumes/LANTERNMOTH/animations/a.json", "animations/a.json"},
        {"/Volumes/LANTERNMOTH", "/Volumes/LANTERNMOTH", ""},
        {"/Volumes/LANTERNMOTH/", "/Volumes/LANTERNMOTH", ""},
        {"/Volumes/LANTERNMOTH", "/media/other/a.json", "/media/other/a.json"},
        {"E:\\", "E:\\animations\\a.json", "animations\\a.json"},
        {"E:", "E:\\animations\\a.json", "animations\\a.json"},
        {"/d", "/d//a.json", "/a.json"},  // only one separator is dropped
        {"/", "/a.json", "a.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toRelative(c.root, c.path), c.relative) << c.root << " " << c.path;
    }
}

}  // namespace
}  // namespace lanternmoth
