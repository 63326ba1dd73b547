#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "device/folder_notifier.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string workingFolder() {
    return fs::current_path().string();
}

// The watches whose folders saw a subfolder come or go since the last look.
std::vector<int> watchesThatSawAFolder(FolderNotifier& notifier) {
    std::vector<int> watches;
    for (const FolderEvent& event : notifier.takeEvents()) {
        if (event.kind == FolderEvent::Kind::ChildFoldersChanged)
            watches.push_back(event.watch);
    }
    return watches;
}

// A folder is watched through its open descriptor: renamed away between its opening and
// its watch, with a new folder in its place, it is still the one watched. Once the run of
// watches is over, the thread that watched is back in its working folder (one left on a
// drive would keep the drive from unmounting), on a thread of its own as on the test's.
TEST(InotifyNotifierTest, WatchesTheOpenedFolderWhateverItsPathNamesByThen) {
    TempDir root;
    const std::string before = workingFolder();
    for (const bool onAThreadOfItsOwn : {false, true}) {
        SCOPED_TRACE(onAThreadOfItsOwn ? "on a thread of its own" : "on the test's thread");
        const std::unique_ptr<FolderNotifier> notifier = makeInotifyNotifier();
        ASSERT_NE(notifier, nullptr);
        fs::remove_all(root / "listed");
        fs::remove_all(root / "moved");
        root.makeDir("listed");
        const int fd = ::open((root / "listed").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        fs::rename(root / "listed", root / "moved");
        root.makeDir("listed");

        int watch = -1;
        std::string workingFolderAfter;
        const auto addWatch = [&] {
            watch = notifier->addWatch(fd, root / "listed");
            notifier->leaveFolders();
            workingFolderAfter = workingFolder();
        };
        if (onAThreadOfItsOwn)
            std::thread(addWatch).join();
        else
            addWatch();
        ::close(fd);
        ASSERT_GE(watch, 0);
        EXPECT_EQ(workingFolderAfter, before);
        EXPECT_EQ(workingFolder(), before);

        root.makeDir("listed/new");
        EXPECT_EQ(watchesThatSawAFolder(*notifier), std::vector<int>{});
        root.makeDir("moved/new");
        EXPECT_EQ(watchesThatSawAFolder(*notifier), std::vector<int>{watch});
    }
}

// A folder that may be listed but not entered is watched all the same.
TEST(InotifyNotifierTest, WatchesAFolderThatCannotBeEntered) {
    TempDir root;
    root.makeDir("readable");
    root.shareWithUnprivilegedUser({"readable"});
    const std::string result = testing::runUnprivileged([&]() -> std::string {
        const std::string folder = root / "readable";
        ::chmod(folder.c_str(), 0444);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return "cannot open";
        const std::unique_ptr<FolderNotifier> notifier = makeInotifyNotifier();
        const int watch = notifier->addWatch(fd, folder);
        ::close(fd);
        if (watch < 0)
            return "no watch";
        ::chmod(folder.c_str(), 0755);
        ::mkdir((folder + "/new").c_str(), 0755);
        return watchesThatSawAFolder(*notifier) == std::vector<int>{watch} ? "seen" : "unseen";
    });
    EXPECT_EQ(result, "seen");
}

}  // namespace
}  // namespace lanternmoth
