// The watched search when watches run short: the watches placed stay, the folders left
// without one are listed again at a measured pace, and more watches are tried for only
// when some may have come free.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "device/drive_finder.h"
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
                         ::testing::Values(QuotaCase{"ownBudget", 6, SIZE_MAX},
                                           QuotaCase{"kernelQuota", 100, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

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
