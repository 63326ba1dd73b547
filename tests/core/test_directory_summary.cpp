#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "device/directory_summary.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
using Paths = std::vector<std::string>;

Paths sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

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

TEST(DirectorySummaryTest, LinksAreNeitherCountedNorFollowed) {
    TempDir place;
    place.write("elsewhere/big.bin", std::string(1000, 'x'));
    place.write("device/a.json", "123");
    place.link(place / "elsewhere", "device/linked-folder");
    place.link(place / "elsewhere/big.bin", "device/linked-file");
    place.link(place / "nowhere", "device/dangling");

    const DirectorySummary summary = gatherDirectorySummary(place / "device");
    EXPECT_EQ(summary.fileCount, 1);
    EXPECT_EQ(summary.directoryCount, 0);
    EXPECT_EQ(summary.usedBytes, 3);
    EXPECT_EQ(summary.files, (Paths{"a.json"}));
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
