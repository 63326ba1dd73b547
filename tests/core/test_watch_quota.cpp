// The watched search when watches run short: the watches placed stay, the folders left
// without one are looked at again at a measured pace (listed again when their stamp moved),
// and more watches are tried for only when some may have come free.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

#include "device/drive_finder.h"
#include "device/folder_stamp.h"
#include "device/rewalk_pace.h"
#include "device/watched_drive_search.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::sorted;
using testing::TempDir;
using Paths = std::vector<std::string>;
using Clock = RewalkPace::Clock;

// The kernel's notifications with a quota of its own, as when other programs of the user
// hold the rest; it remembers which folders it watched and how often it was asked.
class QuotaNotifier : public FolderNotifier {
public:
    struct Record {
        std::size_t quota = SIZE_MAX;
        std::set<std::string> watchedPaths;
        int attempts = 0;
    };

    explicit QuotaNotifier(Record& record) : _record(record) {}

    int addWatch(int folderFd, const std::string& path) override {
        ++_record.attempts;
        if (_live.size() >= _record.quota)
            return -ENOSPC;
        const int watch = _real->addWatch(folderFd, path);
        if (watch >= 0) {
            _live.insert(watch);
            _record.watchedPaths.insert(path);
        }
        return watch;
    }
    void removeWatch(int watch) override {
        _live.erase(watch);
        _real->removeWatch(watch);
    }
    void leaveFolders() override { _real->leaveFolders(); }
    std::vector<FolderEvent> takeEvents() override {
        std::vector<FolderEvent> events = _real->takeEvents();
        for (const FolderEvent& event : events) {
            if (event.kind == FolderEvent::Kind::WatchLost)
                _live.erase(event.watch);  // the kernel gave it back by itself
        }
        return events;
    }

private:
    std::unique_ptr<FolderNotifier> _real = makeInotifyNotifier();
    Record& _record;
    std::set<int> _live;
};

// File times as seen from an hour later: every folder's stamp counts as settled at once, so
// the paced pass trusts the stamps and lists only folders whose times moved.
WallClock anHourAfterFileTimes() {
    return [] { return std::chrono::system_clock::now() + std::chrono::hours(1); };
}

// With stamps settled at once, two changes of a folder within one step of the file
// system's clock (a few milliseconds) would look like one: each change comes after one.
void letTheFileClockStepOn() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

struct QuotaStep {
    const char* what;
    std::function<void()> change;
    Paths devices;       // relative to the temporary folder
    bool unwatchedPart;  // the change may wait for the paced listing
};

struct QuotaCase {
    const char* name;
    std::size_t budget;       // the search's own limit
    std::size_t kernelQuota;  // what the kernel grants before ENOSPC
    bool settledStamps;       // else every folder is too fresh to trust its stamp
};

class WatchQuotaTest : public ::testing::TestWithParam<QuotaCase> {};

// 14 folders, 5 of them at the top two levels, and watches for 6.
TEST_P(WatchQuotaTest, TheListFollowsEveryChangeWithinThePacedPeriod) {
    const QuotaCase quota = GetParam();
    const std::size_t limit = std::min(quota.budget, quota.kernelQuota);
    TempDir root;
    for (const char* folder :
         {"media/a/b/c", "media/a/b/d", "media/d/e/f", "mnt/x/y/LANTERNMOTH", "mnt/x/y/z/q"})
        root.makeDir(folder);
    const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                     {root / "media", root / "mnt"}};
    QuotaNotifier::Record record;
    record.quota = quota.kernelQuota;
    Clock::time_point now{};
    WatchedSearchOptions options;
    options.watchBudget = quota.budget;
    options.makeNotifier = [&record] { return std::make_unique<QuotaNotifier>(record); };
    options.now = [&now] { return now; };
    if (quota.settledStamps)
        options.wallClock = anHourAfterFileTimes();
    WatchedDriveSearch watched(sources, options);

    ASSERT_EQ(watched.search(), findLanternMothDrives(sources));
    EXPECT_EQ(watched.watchCount(), limit);
    for (const char* shallow : {"media", "mnt", "media/a", "media/d", "mnt/x"})
        EXPECT_TRUE(record.watchedPaths.contains(root / shallow)) << shallow;

    const std::vector<QuotaStep> steps = {
        {"a device made deep in the unwatched part",
         [&] { root.makeDir("media/a/b/c/LANTERNMOTH"); },
         {"mnt/x/y/LANTERNMOTH", "media/a/b/c/LANTERNMOTH"},
         true},
        {"a device made in a watched folder",
         [&] { root.makeDir("media/LANTERNMOTH"); },
         {"mnt/x/y/LANTERNMOTH", "media/a/b/c/LANTERNMOTH", "media/LANTERNMOTH"},
         false},
        {"an unwatched folder renamed to the label",
         [&] { fs::rename(root / "mnt/x/y/z/q", root / "mnt/x/y/z/lanternmoth"); },
         {"mnt/x/y/LANTERNMOTH", "media/a/b/c/LANTERNMOTH", "media/LANTERNMOTH",
          "mnt/x/y/z/lanternmoth"},
         true},
        {"a tree with a device moved out of the unwatched part",
         [&] { fs::rename(root / "media/a/b/c", root / "mnt/x/c"); },
         {"mnt/x/y/LANTERNMOTH", "mnt/x/c/LANTERNMOTH", "media/LANTERNMOTH",
          "mnt/x/y/z/lanternmoth"},
         true},
        {"a watched folder removed with its tree: its watches go elsewhere",
         [&] { fs::remove_all(root / "media/d"); },
         {"mnt/x/y/LANTERNMOTH", "mnt/x/c/LANTERNMOTH", "media/LANTERNMOTH",
          "mnt/x/y/z/lanternmoth"},
         true},
        {"a device removed deep down",
         [&] { fs::remove(root / "mnt/x/y/LANTERNMOTH"); },
         {"mnt/x/c/LANTERNMOTH", "media/LANTERNMOTH", "mnt/x/y/z/lanternmoth"},
         true},
        {"the tree shrinks to fewer folders than watches",
         [&] {
             fs::remove_all(root / "media/a");
             fs::remove_all(root / "mnt/x/y");
         },
         {"mnt/x/c/LANTERNMOTH", "media/LANTERNMOTH"},
         true},
        {"and every change is seen at once again",
         [&] { fs::remove(root / "mnt/x/c/LANTERNMOTH"); },
         {"media/LANTERNMOTH"},
         false},
    };
    for (const QuotaStep& step : steps) {
        if (quota.settledStamps)
            letTheFileClockStepOn();
        step.change();
        if (step.unwatchedPart)
            now += watched.unwatchedRewalkPeriod();
        const Paths found = watched.search();
        EXPECT_EQ(found, findLanternMothDrives(sources)) << step.what;
        Paths expected;
        for (const std::string& device : step.devices)
            expected.push_back(root / device);
        EXPECT_EQ(sorted(found), sorted(expected)) << step.what;
        EXPECT_TRUE(watched.isWatching()) << step.what;
        if (step.unwatchedPart) {
            EXPECT_EQ(watched.watchCount(), std::min(limit, watched.folderCount())) << step.what;
        }
    }
    EXPECT_EQ(watched.unwatchedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Quotas, WatchQuotaTest,
                         ::testing::Values(QuotaCase{"ownBudget", 6, SIZE_MAX, false},
                                           QuotaCase{"kernelQuota", 100, 6, false},
                                           QuotaCase{"settledStamps", 6, SIZE_MAX, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A search with watches for media, media/a and media/e only, whose stamps settle at once;
// `now` paces it.
struct StampedSearch {
    explicit StampedSearch(const TempDir& root)
        : sources{[] { return std::optional<std::string>(""); }, {root / "media"}},
          watched(sources, [this] {
              WatchedSearchOptions options;
              options.watchBudget = 3;
              options.now = [this] { return now; };
              options.wallClock = anHourAfterFileTimes();
              return options;
          }()) {}

    // Searches again once a whole paced period has passed.
    Paths searchAfterAPeriod() {
        now += watched.unwatchedRewalkPeriod();
        return watched.search();
    }

    DriveSearchSources sources;
    Clock::time_point now{};
    WatchedDriveSearch watched;
};

struct StaleStampCase {
    const char* what;
    std::function<void(const TempDir&)> change;
    Paths devices;  // relative to the temporary folder
};

// Below the watched folders, b, c, d, f, g and g/LANTERNMOTH are seen by the paced pass
// alone, each folder by its own stamp: a change deep down moves the times of its own folder
// and of no folder above it.
TEST(UnwatchedStampsTest, APassListsAgainTheFoldersWhoseTimesMovedAndFindsEveryChange) {
    const std::vector<StaleStampCase> cases = {
        {"a device made deep down",
         [](const TempDir& root) { root.makeDir("media/a/b/c/d/LANTERNMOTH"); },
         {"media/e/f/g/LANTERNMOTH", "media/a/b/c/d/LANTERNMOTH"}},
        {"a tree with a device moved in from outside the scan folders",
         [](const TempDir& root) { fs::rename(root / "outside/t", root / "media/a/b/c/t"); },
         {"media/e/f/g/LANTERNMOTH", "media/a/b/c/t/x/LANTERNMOTH"}},
        {"a tree with a device moved within the unwatched part",
         [](const TempDir& root) { fs::rename(root / "media/e/f/g", root / "media/a/b/c/d/g"); },
         {"media/a/b/c/d/g/LANTERNMOTH"}},
        {"an unwatched tree removed and made again with a device lower down",
         [](const TempDir& root) {
             fs::remove_all(root / "media/a/b/c");
             root.makeDir("media/a/b/c/d/LANTERNMOTH");
         },
         {"media/e/f/g/LANTERNMOTH", "media/a/b/c/d/LANTERNMOTH"}},
        {"a device renamed deep down",
         [](const TempDir& root) {
             fs::rename(root / "media/e/f/g/LANTERNMOTH", root / "media/e/f/g/other");
         },
         {}},
        {"a tree with a device replaced by a link to one",
         [](const TempDir& root) {
             fs::remove_all(root / "media/e/f/g");
             root.link(root / "outside/t", "media/e/f/g");
         },
         {}},
    };
    for (const StaleStampCase& stale : cases) {
        TempDir root;
        for (const char* folder :
             {"media/a/b/c/d", "media/e/f/g/LANTERNMOTH", "outside/t/x/LANTERNMOTH"})
            root.makeDir(folder);
        StampedSearch stamped(root);
        WatchedDriveSearch& watched = stamped.watched;
        watched.search();
        ASSERT_EQ(watched.unwatchedCount(), 6u) << stale.what;

        // Nothing changed: the pass looks at every unwatched folder and lists none.
        const std::size_t looks = watched.unwatchedLooks();
        const std::size_t listings = watched.unwatchedListings();
        stamped.searchAfterAPeriod();
        EXPECT_EQ(watched.unwatchedLooks(), looks + 6) << stale.what;
        EXPECT_EQ(watched.unwatchedListings(), listings) << stale.what;

        letTheFileClockStepOn();
        stale.change(root);
        const Paths found = stamped.searchAfterAPeriod();
        EXPECT_EQ(found, findLanternMothDrives(stamped.sources)) << stale.what;
        Paths expected;
        for (const std::string& device : stale.devices)
            expected.push_back(root / device);
        EXPECT_EQ(sorted(found), sorted(expected)) << stale.what;
    }
}

// Locking a folder moves its change time but not its modification time.
TEST(UnwatchedStampsTest, AnUnwatchedFolderLockedAndUnlockedIsListedAgain) {
    TempDir root;
    root.makeDir("media/a/b/LANTERNMOTH");
    root.makeDir("media/e");
    root.shareWithUnprivilegedUser({"media/a/b"});
    const std::string device = root / "media/a/b/LANTERNMOTH";

    // One line per search: what the watched search found, marked where a complete search
    // differs.
    const std::string lines = testing::runUnprivileged([&] {
        StampedSearch stamped(root);
        std::string text;
        const auto search = [&] {
            const Paths found = stamped.searchAfterAPeriod();
            text += found == findLanternMothDrives(stamped.sources) ? "" : "DIFFERS ";
            for (const std::string& path : found)
                text += path + " ";
            text += "\n";
        };
        search();
        search();  // the first pass
        for (const mode_t mode : {0, 0755}) {
            letTheFileClockStepOn();
            if (::chmod((root / "media/a/b").c_str(), mode) != 0)
                return std::string("chmod failed");
            search();
        }
        return text;
    });
    const std::string listed = device + " \n";
    EXPECT_EQ(lines, listed + listed + "\n" + listed);
}

TEST(FolderStampTest, MovesWithTheFolderAndWaitsForItsChangeTimeToSettle) {
    using namespace std::chrono;
    struct stat info {};
    info.st_dev = 2049;
    info.st_ino = 131;
    info.st_ctim = {1700000000, 250000000};
    info.st_mtim = {1699999000, 0};
    const auto changed = system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(info.st_ctim.tv_sec) + nanoseconds(info.st_ctim.tv_nsec)));
    const auto settled = changed + kStampSettleTime + seconds(1);
    const FolderStamp stamp = folderStamp(info, settled);
    EXPECT_NE(stamp, kUnknownStamp);
    EXPECT_EQ(folderStamp(info, settled + hours(24)), stamp);

    // A look within the same second as the change, or a clock behind the file's: a second
    // change in the same step of the file system's clock would leave the times as they are.
    EXPECT_EQ(folderStamp(info, changed + milliseconds(1)), kUnknownStamp);
    EXPECT_EQ(folderStamp(info, changed + seconds(1)), kUnknownStamp);
    EXPECT_EQ(folderStamp(info, changed - hours(1)), kUnknownStamp);

    const std::vector<std::pair<const char*, std::function<void(struct stat&)>>> moves = {
        {"change time", [](struct stat& s) { s.st_ctim.tv_nsec -= 1; }},
        {"change time's second", [](struct stat& s) { s.st_ctim.tv_sec -= 1; }},
        {"modification time", [](struct stat& s) { s.st_mtim.tv_nsec += 1; }},
        {"another folder in its place", [](struct stat& s) { s.st_ino += 1; }},
        {"another file system", [](struct stat& s) { s.st_dev += 1; }},
    };
    for (const auto& [what, move] : moves) {
        struct stat moved = info;
        move(moved);
        EXPECT_NE(folderStamp(moved, settled), stamp) << what;
        EXPECT_NE(folderStamp(moved, settled), kUnknownStamp) << what;
    }
}

TEST(WatchQuotaRetryTest, MoreWatchesAreAskedForOnlyWhenSomeMayHaveComeFree) {
    TempDir root;
    for (const char* folder : {"media/a/b", "media/c/d", "media/e/f"})
        root.makeDir(folder);
    const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                     {root / "media"}};
    QuotaNotifier::Record record;
    record.quota = 3;
    Clock::time_point now{};
    WatchedSearchOptions options;
    options.makeNotifier = [&record] { return std::make_unique<QuotaNotifier>(record); };
    options.now = [&now] { return now; };
    WatchedDriveSearch watched(sources, options);
    watched.search();
    ASSERT_EQ(watched.watchCount(), 3u);
    ASSERT_EQ(watched.unwatchedCount(), 4u);

    // Paced listings while the kernel still says no: not one more request.
    const int attempts = record.attempts;
    for (int i = 0; i < 3; ++i) {
        now += watched.unwatchedRewalkPeriod();
        watched.search();
    }
    EXPECT_EQ(record.attempts, attempts);

    // Another program gave watches back: found at the next retry, shallowest first.
    record.quota = 5;
    now += options.watchRetryPeriod;
    watched.search();
    EXPECT_EQ(watched.watchCount(), 5u);
    EXPECT_TRUE(record.watchedPaths.contains(root / "media/a"));
    EXPECT_TRUE(record.watchedPaths.contains(root / "media/c"));
    EXPECT_TRUE(record.watchedPaths.contains(root / "media/e"));
}

// When the kernel gives no notifications at all (the user's share of them used up), the
// folders are remembered and looked at again at the unwatched pace instead of being searched
// completely at every poll; once notifications can be had again, they are taken.
TEST(WatchQuotaRetryTest, WithoutNotificationsTheFoldersAreLookedAtAtThePacedRate) {
    TempDir root;
    for (const char* folder : {"media/a/b", "mnt/x/LANTERNMOTH"})
        root.makeDir(folder);
    const DriveSearchSources sources{[] { return std::optional<std::string>(""); },
                                     {root / "media", root / "mnt"}};
    bool notificationsLeft = false;
    Clock::time_point now{};
    WatchedSearchOptions options;
    options.makeNotifier = [&notificationsLeft]() -> std::unique_ptr<FolderNotifier> {
        return notificationsLeft ? makeInotifyNotifier() : nullptr;
    };
    options.now = [&now] { return now; };
    options.wallClock = anHourAfterFileTimes();
    WatchedDriveSearch watched(sources, options);

    ASSERT_EQ(watched.search(), findLanternMothDrives(sources));
    EXPECT_TRUE(watched.isWithoutNotifications());
    EXPECT_EQ(watched.watchCount(), 0u);

    // The next poll at once does not walk the folders again...
    letTheFileClockStepOn();
    root.makeDir("media/a/b/LANTERNMOTH");
    const Paths before = {root / "mnt/x/LANTERNMOTH"};
    EXPECT_EQ(watched.search(), before);
    // ...the paced pass finds the new device.
    now += watched.unwatchedRewalkPeriod();
    EXPECT_EQ(watched.search(), findLanternMothDrives(sources));
    EXPECT_EQ(sorted(watched.search()),
              sorted(Paths{root / "media/a/b/LANTERNMOTH", root / "mnt/x/LANTERNMOTH"}));

    // Notifications to be had again: taken at the next retry, and changes show at once.
    notificationsLeft = true;
    now += options.watchRetryPeriod;
    watched.search();
    EXPECT_FALSE(watched.isWithoutNotifications());
    EXPECT_EQ(watched.watchCount(), watched.folderCount());
    fs::remove(root / "mnt/x/LANTERNMOTH");
    EXPECT_EQ(watched.search(), Paths{root / "media/a/b/LANTERNMOTH"});
}

TEST(RewalkPaceTest, CreditGrowsWithTimeAtTheShareAndThePeriodFollowsThePassCost) {
    using namespace std::chrono_literals;
    RewalkPace pace(0.01, 2s, 100ms);
    const Clock::time_point start{};
    pace.tick(start);
    EXPECT_EQ(pace.credit(), 0ms);
    pace.tick(start + 2s);  // 1 % of 2 s
    EXPECT_EQ(pace.credit(), 20ms);
    pace.spent(15ms);
    EXPECT_EQ(pace.credit(), 5ms);
    pace.tick(start + 1000s);  // a long quiet spell earns no burst
    EXPECT_EQ(pace.credit(), 100ms);

    EXPECT_EQ(pace.period(), 2s);
    pace.passEnded(50ms);  // 1 % of a core: a whole pass every 5 s
    EXPECT_EQ(pace.period(), 5s);
    pace.passEnded(1ms);
    EXPECT_EQ(pace.period(), 2s);
}

}  // namespace
}  // namespace lanternmoth
