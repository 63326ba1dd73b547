/*
 * Checks how device folders are found: by the last piece of a mount point, whatever its letter
 * case, and by scanning below given roots. findLanternMothDrives joins both: it takes the mount
 * text first, then scans the roots in order, and stops at the first failure with what it has so
 * far. Fixed mount texts and temporary folder trees stand in for real disks, except in the last
 * test, which runs the system's mount command.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "device/drive_finder.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;
using Paths = std::vector<std::string>;

TEST(DriveFinderTest, ReadsMountPointsFromMountOutput) {
    const struct {
        const char* line;
        Paths found;
    } cases[] = {
        {"/dev/disk4s1 on /Volumes/LANTERNMOTH (msdos, local, nodev)", {"/Volumes/LANTERNMOTH"}},
        {"/dev/sdb1 on /media/user/lanternmoth type vfat (rw)", {"/media/user/lanternmoth"}},
        {"/dev/sdb1 /media/LANTERNMOTH type vfat", {}},      // no "on"
        {"on /media/LANTERNMOTH type vfat", {}},             // "on" first
        {"/dev/sdb1 type vfat on", {}},                      // "on" last
        {"/dev/sdb1 on /media/LANTERN MOTH type vfat", {}},  // cut at the blank: "/media/LANTERN"
        {"/dev/sdb1 on /media/My LANTERNMOTH type vfat", {}},
        {"/dev/sdb1 on /LANTERNMOTH type vfat", {"/LANTERNMOTH"}},
        {"/dev/sda1 on / type ext4 (rw)", {}},
        {"/dev/sdb1 on  /media/LANTERNMOTH type vfat", {}},  // two blanks: an empty mount point
        {"/dev/sdb1 on /media/LANTERNMOTH/ type vfat", {}},  // empty last piece
        {"/dev/sdb1 on /media/LANTERNMOTHS type vfat", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lanternMothMountPoints(c.line), c.found) << c.line;
    }
    // Each line is judged by itself, and the empty one between gives nothing. The name matches in
    // any letter case, but the path comes back as the mount output spells it.
    EXPECT_EQ(lanternMothMountPoints("a on /x/LanternMoth t\n\nb on /y/LANTERNMOTH t\n"),
              (Paths{"/x/LanternMoth", "/y/LANTERNMOTH"}));
}

TEST(DriveFinderTest, ScanFindsFoldersAtAnyDepthWithoutFollowingLinks) {
    TempDir root;
    root.makeDir("media/LANTERNMOTH/sub/LANTERNMOTH");  // nested inside a device too
    root.makeDir("media/user/deep/er/lanternmoth");
    root.makeDir("media/user/LanternMoth");
    root.write("media/files/LANTERNMOTH", "a file of that name");
    root.makeDir("elsewhere/LANTERNMOTH");
    // Both links lead to a real device folder that must stay out of the result: following the
    // first would list it under a second path, and the second bears the device name itself.
    root.link(root / "elsewhere", "media/linked");
    root.link(root / "elsewhere/LANTERNMOTH", "media/other/LANTERNMOTH");

    Paths found;
    EXPECT_TRUE(scanForLanternMothFolders(root / "media", found));
    // A folder is listed in no fixed order, so the result is sorted before comparing. Uppercase
    // sorts first, hence LanternMoth before deep.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (Paths{root / "media/LANTERNMOTH", root / "media/LANTERNMOTH/sub/LANTERNMOTH",
                     root / "media/user/LanternMoth", root / "media/user/deep/er/lanternmoth"}));
}

TEST(DriveFinderTest, ListsMountTableFirstThenRootsInOrderWithoutDuplicates) {
    TempDir root;
    root.makeDir("media/LANTERNMOTH");
    root.makeDir("mnt/a/LANTERNMOTH");
    root.makeDir("Volumes/LANTERNMOTH");
    // The scan of the last root finds the first mount point again, yet it is listed once, at its
    // place from the mount table. The second lies below none of the roots and is listed on the
    // mount table's word alone.
    const std::string mount = "/dev/x on " + (root / "Volumes/LANTERNMOTH") + " type vfat\n" +
                              "/dev/y on /elsewhere/lanternmoth type vfat\n";
    const DriveSearchSources sources{
        [&] { return std::optional<std::string>(mount); },
        {root / "media", root / "missing", root / "mnt", root / "Volumes"}};
    EXPECT_EQ(findLanternMothDrives(sources),
              (Paths{root / "Volumes/LANTERNMOTH", "/elsewhere/lanternmoth",
                     root / "media/LANTERNMOTH", root / "mnt/a/LANTERNMOTH"}));
}

TEST(DriveFinderTest, PassesOverScanFoldersThatAreMissingOrNotFolders) {
    TempDir root;
    root.makeDir("media/LANTERNMOTH");
    root.makeDir("mnt/LANTERNMOTH");
    root.write("a-file", "not a folder");
    root.link(root / "gone", "dangling");
    root.link(root / "mnt", "linked-mnt");  // a link to a folder is scanned like the folder
    const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                     {root / "media", root / "a-file", root / "dangling",
                                      root / "missing", root / "linked-mnt"}};
    EXPECT_EQ(findLanternMothDrives(sources),
              (Paths{root / "media/LANTERNMOTH", root / "linked-mnt/LANTERNMOTH"}));
}

// Joins paths one per line, so that a child process can hand them back.
std::string joined(const Paths& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += path + "\n";
    return text;
}

TEST(DriveFinderTest, StopsAtTheFirstFailureKeepingWhatItFound) {
    TempDir root;
    root.makeDir("media/LANTERNMOTH");
    root.makeDir("mnt/LANTERNMOTH");
    const DriveSearchSources noMount{[] { return std::optional<std::string>(); }, {root / "media"}};
    // No mount text at all counts as a failure, unlike the empty text in the test above, so even
    // the device folder below media goes unfound.
    EXPECT_EQ(findLanternMothDrives(noMount), Paths{});  // no folder scanned

    // A folder that cannot be listed ends the search: later scan folders are skipped. A
    // device folder is reported before its own listing fails.
    root.makeDir("locked");
    root.makeDir("deep/x/LANTERNMOTH");
    // Mode 0 does not stop root from listing a folder, so the search runs in an unprivileged
    // child, which must still reach the rest of the tree.
    root.shareWithUnprivilegedUser();
    ::chmod((root / "locked").c_str(), 0);
    ::chmod((root / "deep/x/LANTERNMOTH").c_str(), 0);
    const auto searchFrom = [&](Paths roots) {
        const DriveSearchSources sources{
            [] { return std::optional<std::string>("a on /z/LANTERNMOTH"); }, std::move(roots)};
        return testing::runUnprivileged([&] { return joined(findLanternMothDrives(sources)); });
    };
    EXPECT_EQ(searchFrom({root / "media", root / "locked", root / "mnt"}),
              joined({"/z/LANTERNMOTH", root / "media/LANTERNMOTH"}));
    // The device folder is found while x is listed and fails only when the scan goes into it, so
    // it stays in the result and mnt is never reached.
    EXPECT_EQ(searchFrom({root / "deep", root / "mnt"}),
              joined({"/z/LANTERNMOTH", root / "deep/x/LANTERNMOTH"}));
    ::chmod((root / "locked").c_str(), 0755);
    ::chmod((root / "deep/x/LANTERNMOTH").c_str(), 0755);

    // An int is not a std::exception, so a handler for that type alone would let it escape; the
    // search must still end with an empty list.
    const DriveSearchSources throwing{[]() -> std::optional<std::string> { throw 1; }, {}};
    EXPECT_EQ(findLanternMothDrives(throwing), Paths{});
}

TEST(DriveFinderTest, RunsTheRealMountCommand) {
    const auto output = runMountCommand();
    ASSERT_TRUE(output.has_value());
    EXPECT_NE(output->find(" on "), std::string::npos);
}

}  // namespace
}  // namespace lanternmoth
