/*
 * Checks the watched search for device folders against a complete search, step by step, on real
 * folders, mounts and permissions. Most of the search tests hand a list of steps to one helper,
 * which applies a change, runs the same long-lived watched search again and compares its result
 * with a fresh walk and with a written list. As the steps share one temporary tree and one search,
 * their order matters: each starts from what the earlier ones left. Faults in the notifications
 * come from a wrapper around the real notifier, steered by a struct that the test keeps. The last
 * tests cover the mount table parser and the index of watches with fixed input.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "device/drive_finder.h"
#include "device/watch_index.h"
#include "device/watched_drive_search.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::sorted;
using testing::TempDir;
using Paths = std::vector<std::string>;

// The kernel's notifications, made to fail the way they can in the field.
class UnreliableNotifier : public FolderNotifier {
public:
    // Belongs to the test and is shared by reference with the notifier, so a step can switch a
    // fault on after the search has taken the notifier over.
    struct Faults {
        bool overflowNext = false;  // drop the queued events and report an overflow
        bool deaf = false;          // drop every event
        // Lets a test reach the notifier while the search owns it; null while there is none, so
        // steps use it only after the search has made one.
        UnreliableNotifier* current = nullptr;
    };

    explicit UnreliableNotifier(Faults& faults) : _faults(faults) { _faults.current = this; }
    ~UnreliableNotifier() override { _faults.current = nullptr; }

    int addWatch(int folderFd, const std::string& path) override {
        const int watch = _real->addWatch(folderFd, path);
        _watchOf[path] = watch;
        return watch;
    }
    void removeWatch(int watch) override { _real->removeWatch(watch); }
    void leaveFolders() override { _real->leaveFolders(); }
    std::vector<FolderEvent> takeEvents() override {
        // The real queue is emptied first, even when its events are then dropped. Otherwise they
        // would turn up at the next call and the loss would only be a delay.
        std::vector<FolderEvent> events = _real->takeEvents();
        // The exchange clears the flag as it reads it, so one request gives one overflow and the
        // following call works normally again. An overflow also takes precedence over deafness.
        if (std::exchange(_faults.overflowNext, false))
            return {FolderEvent{FolderEvent::Kind::Overflow}};
        return _faults.deaf ? std::vector<FolderEvent>{} : events;
    }

    // The kernel drops the watch on its own, as when a file system goes away.
    void loseWatchOn(const std::string& path) { _real->removeWatch(_watchOf.at(path)); }

private:
    std::unique_ptr<FolderNotifier> _real = makeInotifyNotifier();
    Faults& _faults;
    // Holds the number last given out for each path: watching a path again overwrites its entry,
    // while removing a watch leaves the entry in place. Asking for a path that was never watched
    // makes at() throw.
    std::map<std::string, int> _watchOf;
};

WatchedSearchOptions unreliable(UnreliableNotifier::Faults& faults) {
    WatchedSearchOptions options;
    // The factory keeps a reference to the faults, not a copy, so the struct must outlive the
    // options, the search and the notifier made here.
    options.makeNotifier = [&faults] { return std::make_unique<UnreliableNotifier>(faults); };
    return options;
}

// The change runs before the search, so everything it does must be taken in by a single search. An
// entry in devices that starts with a slash is used as it stands, as for a device known only from
// the mount output.
struct Step {
    const char* what;
    std::function<void()> change;
    Paths devices;  // relative to the temporary folder
};

// After each step the watched search gives exactly what a complete search gives, and
// that is the expected list of devices.
void runSteps(const TempDir& root, WatchedDriveSearch& watched, const DriveSearchSources& sources,
              const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        step.change();
        const Paths found = watched.search();
        // Compared unsorted: the watched search must also give the devices in the order of a
        // complete walk, not just the same set.
        EXPECT_EQ(found, findLanternMothDrives(sources)) << step.what;
        Paths expected;
        for (const std::string& device : step.devices)
            expected.push_back(device.starts_with("/") ? device : root / device);
        // Sorted on both sides, because the order in which a file system lists its folders is not
        // fixed and the written list cannot foresee it.
        EXPECT_EQ(sorted(found), sorted(expected)) << step.what;
    }
}

// Both paths are relative to the temporary folder. The rename moves a whole tree in one operation,
// so nothing below the moved folder is created or deleted one by one.
void rename(const TempDir& root, const std::string& from, const std::string& to) {
    fs::rename(root / from, root / to);
}

// Runs with the default options. The steps cover what a list kept up to date by notifications
// could get wrong: new depth, moves, reused names, and scan folders that appear or vanish.
TEST(WatchedDriveSearchTest, FollowsEveryChangeLikeACompleteSearch) {
    TempDir root;
    root.makeDir("media/user/disk/LANTERNMOTH");
    root.makeDir("mnt/a/b");
    root.makeDir("elsewhere");
    root.write("Volumes", "a file where a scan folder would be");
    // The last scan folder lies inside the first: its folders are remembered twice.
    const DriveSearchSources sources{
        [] { return std::optional<std::string>("/dev/x on /x/LANTERNMOTH type vfat"); },
        {root / "media", root / "mnt", root / "Volumes", root / "media/user"}};
    WatchedDriveSearch watched(sources);

    const std::vector<Step> steps = {
        {"at first", [] {}, {"/x/LANTERNMOTH", "media/user/disk/LANTERNMOTH"}},
        {"a device at depth one",
         [&] { root.makeDir("media/LANTERNMOTH"); },
         {"/x/LANTERNMOTH", "media/user/disk/LANTERNMOTH", "media/LANTERNMOTH"}},
        {"a deep device and one inside a device",
         [&] {
             // Folder watches in inotify are not recursive: the one on b tells of c, but not of d
             // or the device below it. The search has to walk a new folder to find what is already
             // inside. The spellings also show that the label matches in either case.
             root.makeDir("mnt/a/b/c/d/LanternMoth");
             root.makeDir("media/LANTERNMOTH/x/lanternmoth");
         },
         {"/x/LANTERNMOTH", "media/user/disk/LANTERNMOTH", "media/LANTERNMOTH",
          "mnt/a/b/c/d/LanternMoth", "media/LANTERNMOTH/x/lanternmoth"}},
        {"a tree moved in at once",
         [&] {
             // Built outside the scan folders, so that only the final rename touches a watched
             // folder. That one change must bring in both devices, at different depths, and leave
             // out the folder r, which holds none.
             root.makeDir("elsewhere/tree/LANTERNMOTH");
             root.makeDir("elsewhere/tree/p/q/LANTERNMOTH");
             root.makeDir("elsewhere/tree/r");
             rename(root, "elsewhere/tree", "mnt/a/tree");
         },
         {"/x/LANTERNMOTH", "media/user/disk/LANTERNMOTH", "media/LANTERNMOTH",
          "mnt/a/b/c/d/LanternMoth", "media/LANTERNMOTH/x/lanternmoth", "mnt/a/tree/LANTERNMOTH",
          "mnt/a/tree/p/q/LANTERNMOTH"}},
        {"a folder of another name renamed to the label, a device renamed away",
         [&] {
             // Being a device depends on the present name alone. The renamed folder becomes a
             // device, and the old one stops being one, while the device inside it stays and is
             // now reported under media/old.
             root.makeDir("mnt/a/other");
             rename(root, "mnt/a/other", "mnt/a/lanternmoth");
             rename(root, "media/LANTERNMOTH", "media/old");
         },
         {"/x/LANTERNMOTH", "media/user/disk/LANTERNMOTH", "mnt/a/b/c/d/LanternMoth",
          "media/old/x/lanternmoth", "mnt/a/tree/LANTERNMOTH", "mnt/a/tree/p/q/LANTERNMOTH",
          "mnt/a/lanternmoth"}},
        {"a tree moved between scan folders, then one moved out",
         [&] {
             // The new place lies below both media and media/user, yet each device is expected
             // once. The paths under mnt/a/tree must go at the same time.
             rename(root, "mnt/a/tree", "media/user/tree");
             rename(root, "media/user/disk", "elsewhere/disk");
         },
         {"/x/LANTERNMOTH", "mnt/a/b/c/d/LanternMoth", "media/old/x/lanternmoth",
          "media/user/tree/LANTERNMOTH", "media/user/tree/p/q/LANTERNMOTH", "mnt/a/lanternmoth"}},
        {"a device and a tree with a device removed",
         [&] {
             fs::remove(root / "mnt/a/b/c/d/LanternMoth");
             fs::remove_all(root / "media/old");
         },
         {"/x/LANTERNMOTH", "media/user/tree/LANTERNMOTH", "media/user/tree/p/q/LANTERNMOTH",
          "mnt/a/lanternmoth"}},
        {"a device replaced by a file, a link named like a device",
         [&] {
             // The name alone is not enough: neither a file nor a symbolic link counts. The link
             // leads to a folder that holds a device itself, so following it would add
             // mnt/LANTERNMOTH/LANTERNMOTH to the list.
             fs::remove(root / "mnt/a/lanternmoth");
             root.write("mnt/a/lanternmoth", "a file");
             root.link(root / "elsewhere/disk", "mnt/LANTERNMOTH");
         },
         {"/x/LANTERNMOTH", "media/user/tree/LANTERNMOTH", "media/user/tree/p/q/LANTERNMOTH"}},
        {"a device removed and made again with a device inside",
         [&] {
             // The path is the same afterwards but the folder is a new one, and the watch on the
             // old one ended with it. Treating the unchanged path as unchanged content would miss
             // the device in y.
             fs::remove_all(root / "media/user/tree/LANTERNMOTH");
             root.makeDir("media/user/tree/LANTERNMOTH/y/LANTERNMOTH");
         },
         {"/x/LANTERNMOTH", "media/user/tree/LANTERNMOTH",
          "media/user/tree/LANTERNMOTH/y/LANTERNMOTH", "media/user/tree/p/q/LANTERNMOTH"}},
        {"a folder put aside and a new one made under its name",
         [&] {
             // An inotify watch stays with the folder, not with its name. After the rename the old
             // watches belong to tree-old, whose devices need new paths, and the new tree must not
             // inherit the old content.
             rename(root, "media/user/tree", "media/user/tree-old");
             root.makeDir("media/user/tree/z");
         },
         {"/x/LANTERNMOTH", "media/user/tree-old/LANTERNMOTH",
          "media/user/tree-old/LANTERNMOTH/y/LANTERNMOTH", "media/user/tree-old/p/q/LANTERNMOTH"}},
        {"a file in place of a scan folder becomes a folder",
         [&] {
             // The change concerns a scan folder itself, whose parent is not a scan folder, so it
             // must be noticed without any event from inside Volumes.
             fs::remove(root / "Volumes");
             root.makeDir("Volumes/LANTERNMOTH");
         },
         {"/x/LANTERNMOTH", "media/user/tree-old/LANTERNMOTH",
          "media/user/tree-old/LANTERNMOTH/y/LANTERNMOTH", "media/user/tree-old/p/q/LANTERNMOTH",
          "Volumes/LANTERNMOTH"}},
        {"a scan folder becomes a file, another is replaced by a new folder",
         [&] {
             // Here two scan folders change at their root. The old media keeps its devices but now
             // lies outside the search, so only the new folder's device may remain. The scan
             // folder media/user no longer exists, which must not end the search before Volumes.
             fs::remove_all(root / "mnt");
             root.write("mnt", "a file");
             rename(root, "media", "elsewhere/media");
             root.makeDir("media/new/LANTERNMOTH");
         },
         {"/x/LANTERNMOTH", "media/new/LANTERNMOTH", "Volumes/LANTERNMOTH"}},
    };
    const fs::path workingFolder = fs::current_path();
    runSteps(root, watched, sources, steps);
    // Equal lists would also come from a search that had given up watching and walked everything
    // each time, so this is checked separately.
    EXPECT_TRUE(watched.isWatching());
    // It watched each folder from inside it, and left them all behind.
    EXPECT_EQ(fs::current_path(), workingFolder);
}

TEST(WatchedDriveSearchTest, LostNotificationsLeadToAWalkNotToAStaleList) {
    TempDir root;
    root.makeDir("media/user");
    root.makeDir("mnt/x");
    const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                     {root / "media", root / "mnt"}};
    // Declared before the search so that it is destroyed after it: the notifier's destructor still
    // writes to this struct.
    UnreliableNotifier::Faults faults;
    WatchedDriveSearch watched(sources, unreliable(faults));

    const std::vector<Step> steps = {
        {"at first", [] {}, {}},
        {"a watch lost, then a device made in its folder",
         [&] {
             // The order matters: with the watch gone first, the new folder raises no event in
             // media/user. The search can learn of it only by listing the folder whose watch was
             // lost.
             faults.current->loseWatchOn(root / "media/user");
             root.makeDir("media/user/LANTERNMOTH");
         },
         {"media/user/LANTERNMOTH"}},
        {"and that folder is watched again",
         [&] { root.makeDir("media/user/LANTERNMOTH/in/LANTERNMOTH"); },
         {"media/user/LANTERNMOTH", "media/user/LANTERNMOTH/in/LANTERNMOTH"}},
        {"notifications overflowed",
         [&] {
             // One device appears and another goes, and the news of both is dropped. A search that
             // only added what it found after an overflow would keep the removed device.
             root.makeDir("mnt/x/LANTERNMOTH");
             fs::remove_all(root / "media/user/LANTERNMOTH");
             faults.overflowNext = true;
         },
         {"mnt/x/LANTERNMOTH"}},
        {"and everything is watched again",
         [&] { root.makeDir("media/user/LANTERNMOTH"); },
         {"mnt/x/LANTERNMOTH", "media/user/LANTERNMOTH"}},
        {"a watch lost and the news of it lost in an overflow",
         [&] {
             // No folder changes here, so the list must stay as it was. Whether mnt/x got a new
             // watch shows only in the next step, where y is made directly inside it.
             faults.current->loseWatchOn(root / "mnt/x");
             faults.overflowNext = true;
         },
         {"mnt/x/LANTERNMOTH", "media/user/LANTERNMOTH"}},
        {"and that folder is watched again",
         [&] { root.makeDir("mnt/x/y/LANTERNMOTH"); },
         {"mnt/x/LANTERNMOTH", "mnt/x/y/LANTERNMOTH", "media/user/LANTERNMOTH"}},
    };
    runSteps(root, watched, sources, steps);
    EXPECT_TRUE(watched.isWatching());
}

// A folder on a network share may change on another machine, unseen by notifications:
// such folders are listed at every search.
TEST(WatchedDriveSearchTest, FoldersOnSharesThatChangeElsewhereAreListedEveryTime) {
    TempDir root;
    root.makeDir("media/share");
    struct stat info {};
    ASSERT_EQ(::stat((root / "media").c_str(), &info), 0);
    // A mount table with a single entry: the device number is the real one of the temporary
    // folder, but the type says nfs4. With device 8:1 the line starts "30 1 8:1 / ". The path is
    // made canonical because the kernel's table holds resolved paths, too.
    const std::string fakeTable = root.write(
        "mountinfo", "30 1 " + std::to_string(major(info.st_dev)) + ":" +
                         std::to_string(minor(info.st_dev)) + " / " +
                         fs::canonical(root.path()).string() + " rw - nfs4 server:/x rw\n");
    const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                     {root / "media"}};
    UnreliableNotifier::Faults faults;
    // With every event dropped, a change on the share can be found only by listing its folders
    // again.
    faults.deaf = true;
    WatchedSearchOptions options = unreliable(faults);
    options.mountTablePath = fakeTable;
    WatchedDriveSearch watched(sources, options);

    runSteps(root, watched, sources,
             {{"at first", [] {}, {}},
              {"a device made on the share",
               [&] { root.makeDir("media/share/LANTERNMOTH"); },
               {"media/share/LANTERNMOTH"}},
              {"and removed", [&] { fs::remove(root / "media/share/LANTERNMOTH"); }, {}}});
    EXPECT_TRUE(watched.isWatching());
}

// Mounting over a watched folder raises no folder notification; the mount table tells.
TEST(WatchedDriveSearchTest, MountsAndUnmountsBelowAScanFolderAreSeen) {
    TempDir root;
    root.makeDir("media/disk");
    root.makeDir("mnt/x/LANTERNMOTH/sub/LANTERNMOTH");
    // Lies outside the scan folders, so its devices come into view only once it is mounted on
    // media/disk.
    root.makeDir("staging/LANTERNMOTH/deep/LANTERNMOTH");
    // The real mount table, but only its mounts in this test's folder: others may come
    // and go on the machine meanwhile.
    const auto ownMounts = [&]() -> std::optional<std::string> {
        const std::optional<std::string> all = runMountCommand();
        // A failed mount command is passed on as such, not turned into a successful one without
        // mounts.
        if (!all)
            return all;
        std::string own;
        std::size_t start = 0;
        while (start < all->size()) {
            // The last line may lack a newline; find then gives npos, which is cut to the text's
            // size. For "a\nb" the ends are 1 and 3 and start goes 0, 2, 4, which ends the loop.
            // For "a\n" it stops at 2, without an extra empty line.
            const std::size_t end = std::min(all->find('\n', start), all->size());
            const std::string line = all->substr(start, end - start);
            if (line.find(root.path()) != std::string::npos)
                own += line + "\n";
            start = end + 1;
        }
        return own;
    };
    const DriveSearchSources sources{ownMounts, {root / "media", root / "mnt"}};
    WatchedDriveSearch watched(sources);
    // This search must come before the mount: it makes the search remember media/disk as an empty
    // folder, which the mount then covers.
    runSteps(root, watched, sources,
             {{"at first", [] {}, {"mnt/x/LANTERNMOTH", "mnt/x/LANTERNMOTH/sub/LANTERNMOTH"}}});

    const std::string disk = root / "media/disk";
    const std::string device = root / "mnt/x/LANTERNMOTH";
    // Mounting needs privileges that a test run often lacks. The test is then skipped, though the
    // search above has already been checked.
    if (::mount((root / "staging").c_str(), disk.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "may not mount here: " << std::strerror(errno);
    // Declared after the temporary folder and the search, so it is destroyed before them and the
    // mounts are gone when the folder's own destructor runs, even if the test ends early.
    struct Unmount {
        std::vector<std::string> points;
        ~Unmount() {
            // Takes the newest mount off first. Results are ignored, since the steps normally
            // unmount both points themselves and these calls then just fail; MNT_DETACH also
            // detaches a mount that is still in use.
            for (auto point = points.rbegin(); point != points.rend(); ++point)
                ::umount2(point->c_str(), MNT_DETACH);
        }
    } unmount{{disk}};

    // The first step changes nothing because the disk was mounted just above; its search is the
    // first to meet that mount.
    const std::vector<Step> steps = {
        {"a disk with devices mounted in a scan folder",
         [] {},
         {"mnt/x/LANTERNMOTH", "mnt/x/LANTERNMOTH/sub/LANTERNMOTH", "media/disk/LANTERNMOTH",
          "media/disk/LANTERNMOTH/deep/LANTERNMOTH"}},
        {"a device made on the mounted disk",
         [&] { root.makeDir("media/disk/new/LANTERNMOTH"); },
         {"mnt/x/LANTERNMOTH", "mnt/x/LANTERNMOTH/sub/LANTERNMOTH", "media/disk/LANTERNMOTH",
          "media/disk/LANTERNMOTH/deep/LANTERNMOTH", "media/disk/new/LANTERNMOTH"}},
        {"a gadget mounted at a device folder hides what was below it",
         [&] {
             // The folder keeps its name and stays a device, but the empty tmpfs hides sub until
             // it is unmounted. A failed ASSERT leaves only this lambda, so the point is noted for
             // unmounting only after the mount worked, and the remaining steps still run.
             ASSERT_EQ(::mount("tmpfs", device.c_str(), "tmpfs", 0, "size=1m"), 0);
             unmount.points.push_back(device);
         },
         {"mnt/x/LANTERNMOTH", "media/disk/LANTERNMOTH", "media/disk/LANTERNMOTH/deep/LANTERNMOTH",
          "media/disk/new/LANTERNMOTH"}},
        {"a device made on the gadget",
         [&] { root.makeDir("mnt/x/LANTERNMOTH/a/LANTERNMOTH"); },
         {"mnt/x/LANTERNMOTH", "mnt/x/LANTERNMOTH/a/LANTERNMOTH", "media/disk/LANTERNMOTH",
          "media/disk/LANTERNMOTH/deep/LANTERNMOTH", "media/disk/new/LANTERNMOTH"}},
        {"the gadget unmounted",
         [&] { ASSERT_EQ(::umount(device.c_str()), 0); },
         {"mnt/x/LANTERNMOTH", "mnt/x/LANTERNMOTH/sub/LANTERNMOTH", "media/disk/LANTERNMOTH",
          "media/disk/LANTERNMOTH/deep/LANTERNMOTH", "media/disk/new/LANTERNMOTH"}},
        {"the disk unmounted",
         [&] { ASSERT_EQ(::umount(disk.c_str()), 0); },
         {"mnt/x/LANTERNMOTH", "mnt/x/LANTERNMOTH/sub/LANTERNMOTH"}},
    };
    runSteps(root, watched, sources, steps);
    EXPECT_TRUE(watched.isWatching());
}

// Every path is followed by a space and the line by a newline, so two paths a and b give "a b \n".
// An empty list still gives a line, which keeps one line per search.
std::string joinedOnOneLine(const Paths& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += path + " ";
    return text + "\n";
}

TEST(WatchedDriveSearchTest, AFolderThatCannotBeListedEndsTheSearchUntilItCanBe) {
    TempDir root;
    root.makeDir("media/LANTERNMOTH");
    root.makeDir("locked/LANTERNMOTH");
    root.makeDir("mnt/LANTERNMOTH");
    // The search later runs as another user, who must be able to change the mode of the locked
    // folders and create folders in mnt.
    root.shareWithUnprivilegedUser({"locked", "locked/LANTERNMOTH", "mnt"});
    const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                     {root / "media", root / "locked", root / "mnt"}};
    // Mode 0 takes away listing and entering, even for the owner; 0755 gives both back. A failed
    // chmod throws, since the searches after it would otherwise test a folder that was never
    // locked.
    const auto lock = [&](const std::string& folder, bool locked) {
        if (::chmod((root / folder).c_str(), locked ? 0 : 0755) != 0)
            throw std::runtime_error("chmod failed");
    };

    // One line per search: what the watched search found, marked where a complete search
    // differs.
    const std::string found = testing::runUnprivileged([&] {
        WatchedDriveSearch watched(sources);
        std::string lines;
        const auto search = [&] {
            const Paths paths = watched.search();
            lines += (paths == findLanternMothDrives(sources) ? "" : "DIFFERS ") +
                     joinedOnOneLine(paths);
        };
        search();
        lock("locked", true);  // a scan folder: the ones after it are not searched
        search();
        ::mkdir((root / "mnt/new").c_str(), 0755);  // a change beyond the failure
        ::mkdir((root / "mnt/new/LANTERNMOTH").c_str(), 0755);
        // The list must not change yet, as the search still ends at locked. The new device in mnt
        // has to appear in the next search, after the lock is lifted, so the change must not be
        // forgotten meanwhile.
        search();
        lock("locked", false);
        search();
        lock("locked/LANTERNMOTH", true);  // a device folder: reported, then the end
        search();
        lock("locked/LANTERNMOTH", false);
        search();
        return lines + (watched.isWatching() ? "watching" : "not watching");
    });
    const std::string upToLocked = joinedOnOneLine({root / "media/LANTERNMOTH"});
    const std::string upToDevice =
        joinedOnOneLine({root / "media/LANTERNMOTH", root / "locked/LANTERNMOTH"});
    const std::string before = joinedOnOneLine(
        {root / "media/LANTERNMOTH", root / "locked/LANTERNMOTH", root / "mnt/LANTERNMOTH"});
    const Paths after = {root / "media/LANTERNMOTH", root / "locked/LANTERNMOTH",
                         root / "mnt/LANTERNMOTH", root / "mnt/new/LANTERNMOTH"};
    // Within mnt the listing order decides which device comes first.
    const std::string afterInAnyOrder =
        found.find(joinedOnOneLine(after)) != std::string::npos
            ? joinedOnOneLine(after)
            : joinedOnOneLine({after[0], after[1], after[3], after[2]});
    // One part for each of the six searches, in order. Any "DIFFERS " mark in the text would break
    // the equality, so this also checks agreement with the complete search.
    EXPECT_EQ(found, before + upToLocked + upToLocked + afterInAnyOrder + upToDevice +
                         afterInAnyOrder + "watching");
}

// What an open device follows of the mount table: mounts at its folder, above it or below
// it, never one beside it whose name only starts the same.
TEST(WatchedDriveSearchTest, MountsAroundAFolder) {
    const std::vector<MountEntry> entries = parseMountInfo(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 0:40 / /media rw - tmpfs none rw\n"
        "3 2 8:17 / /media/LANTERNMOTH rw - vfat /dev/sdb1 rw\n"
        "4 3 0:41 / /media/LANTERNMOTH/animations rw - tmpfs none rw\n"
        "5 2 8:33 / /media/LANTERNMOTH2 rw - vfat /dev/sdc1 rw\n"
        "6 1 0:42 / /mnt/other rw - tmpfs none rw\n");
    std::vector<int> ids;
    for (const MountEntry& entry : mountsAround(entries, "/media/LANTERNMOTH"))
        ids.push_back(entry.mountId);
    // The mounts at / and /media lie above the folder, 3 is at it and 4 below it. Number 5 shares
    // the whole text of the path, but a 2 follows where a slash would have to be, so comparing
    // prefixes alone would let it in.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
}

TEST(WatchedDriveSearchTest, ReadsTheMountTable) {
    // The lines differ in the number of optional fields before the lone dash: one, two and none.
    // The type therefore cannot be read from a fixed column. The table writes a space in a path as
    // the octal escape \040, and a line that does not parse is left out without losing the ones
    // after it.
    const std::vector<MountEntry> entries = parseMountInfo(
        "36 35 98:0 /mnt1 /mnt/parent\\040dir rw,noatime master:1 - ext3 /dev/root rw\n"
        "37 36 0:52 / /media/LANTERNMOTH rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
        "broken line\n"
        "38 36 0:53 / /mnt/x rw - fuse.sshfs host:/ rw\n");
    // An ASSERT, because the lines below index up to entry 2 and must not run on a shorter list.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (MountEntry{36, makedev(98, 0), "/mnt/parent dir", "ext3"}));
    EXPECT_EQ(entries[1], (MountEntry{37, makedev(0, 52), "/media/LANTERNMOTH", "vfat"}));
    EXPECT_EQ(entries[2].fileSystemType, "fuse.sshfs");

    for (const char* type : {"nfs4", "cifs", "fuse.sshfs", "9p", "vboxsf"})
        EXPECT_TRUE(isChangedElsewhere(type)) << type;
    // Note fuseblk beside fuse.sshfs above: both start with fuse, but only the second changes
    // elsewhere, so a test for that prefix would be too wide.
    for (const char* type : {"ext4", "vfat", "fuseblk", "tmpfs", "btrfs"})
        EXPECT_FALSE(isChangedElsewhere(type)) << type;
}

// The kernel gives the same number when one folder is watched through two paths, so a number can
// stand for several folders. Adding returns true when the number is new to the index, and removing
// returns true when its last folder goes, the moment at which the watch itself is no longer
// needed.
TEST(WatchIndexTest, AWatchSharedByTwoFoldersGoesWithTheLastOfThem) {
    WatchIndex index;
    EXPECT_TRUE(index.add(7, 1));
    EXPECT_FALSE(index.add(7, 2));  // the same folder reached by another path
    EXPECT_TRUE(index.add(3, 4));   // an older number comes back
    EXPECT_EQ(index.watchCount(), 2u);
    EXPECT_EQ(index.foldersOf(7), (std::vector<FolderId>{1, 2}));
    // Folder 2 still uses watch 7, so the answer is false. Repeating the call changes nothing and
    // is false again; only removing folder 2 gives true.
    EXPECT_FALSE(index.remove(7, 1));
    EXPECT_FALSE(index.remove(7, 1));  // not twice
    EXPECT_TRUE(index.remove(7, 2));
    // A number without folders gives an empty list, not an error, while watch 3 keeps its folder
    // untouched.
    EXPECT_EQ(index.foldersOf(7), std::vector<FolderId>{});
    EXPECT_EQ(index.foldersOf(3), std::vector<FolderId>{4});
    EXPECT_EQ(index.watchCount(), 1u);
}

}  // namespace
}  // namespace lanternmoth
