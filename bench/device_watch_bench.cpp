// What the device watcher costs on a tree of 100,000 folders below a scan folder: its CPU
// share while nothing changes, next to a complete search every 2 seconds (the yardstick);
// how long a new, renamed or removed deep LANTERNMOTH folder takes to reach the list;
// what the remembered folders and their watches take in memory; and, when it may mount
// (root), how long a disk mounted in the tree with a LANTERNMOTH on it takes. Then the same
// with the watch budget cut to 10,000: the paced pass over the unwatched folders (its period
// is the bound for a change there), the idle share beside the other two, and how soon a
// change in the watched part, in the unwatched part and a LANTERNMOTH mount point show.
//
// Usage (as root, in a mount namespace of its own so that its mounts stay private):
//   unshare -m --propagation private bench_device_watch [IDLE_SECONDS (60)] [YARDSTICK_SECONDS
//   (20)]
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "device/drive_finder.h"
#include "device/watched_drive_search.h"
#include "device_manager.h"
#include "device_watcher.h"
#include "device_work.h"
#include "folder_tree.h"
#include "process_figures.h"

using namespace lanternmoth;
namespace fs = std::filesystem;

namespace {

using bench::residentKb;

double cpuSeconds(bool withChildren = true) {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {  // `mount` runs as a child
        if (who == RUSAGE_CHILDREN && !withChildren)
            continue;
        rusage usage{};
        ::getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

long meminfoKb(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string name, unit;
    long value = 0;
    while (in >> name >> value >> unit) {
        if (name == key + ":")
            return value;
    }
    return -1;
}

// No wait of the run lasts longer, whatever it waits for.
constexpr int kLongestWaitMs = 240000;
// The share of a core the search's paced pass over the unwatched folders may take.
const double kRewalkShare = WatchedSearchOptions().unwatchedRewalkShare;

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// A watcher on the tree and the latest list it delivered.
struct Watching {
    explicit Watching(DeviceWatcher::Search search) {
        watcher = std::make_unique<DeviceWatcher>(
            [search = std::move(search), polls = polls] {
                ++*polls;
                return search();
            },
            DeviceManager::kPollPeriodMs);
        QObject::connect(watcher.get(), &DeviceWatcher::devicesChanged, watcher.get(),
                         [this](const QList<DeviceInfo>& devices) {
                             latest.clear();
                             for (const DeviceInfo& device : devices)
                                 latest.push_back(device.path);
                             ++emissions;
                         });
        watcher->addListener();
    }
    ~Watching() {
        if (!watcher->isClosed())
            watcher->removeListener();
    }

    bool lists(const std::string& path) const {
        return std::find(latest.begin(), latest.end(), path) != latest.end();
    }

    std::shared_ptr<std::atomic<int>> polls = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<DeviceWatcher> watcher;
    std::vector<std::string> latest;
    int emissions = 0;
};

struct Share {
    double percentOfACore;
    int polls;
};

Share idleShare(Watching& watching, int seconds) {
    const int pollsBefore = *watching.polls;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventsFor(seconds * 1000);
    const double share = (cpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9) * 100;
    return {share, *watching.polls - pollsBefore};
}

// Times `change` until `listed` holds, several times, each at another point of the poll
// period; `undo` puts things back (and is waited for) between rounds.
std::vector<double> latencies(const std::function<void()>& change,
                              const std::function<bool()>& listed,
                              const std::function<void()>& undo,
                              const std::function<bool()>& undone, int rounds = 5,
                              int timeoutMs = 30000) {
    std::mt19937 random(42);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        runEventsFor(std::uniform_int_distribution<int>(0, DeviceManager::kPollPeriodMs)(random));
        QElapsedTimer since;
        since.start();
        change();
        if (!waitUntil(listed, timeoutMs)) {
            std::printf("  not listed within %d s\n", timeoutMs / 1000);
            break;
        }
        times.push_back(since.nsecsElapsed() / 1e6);
        undo();
        waitUntil(undone, timeoutMs);
    }
    return times;
}

void printTimes(const char* what, std::vector<double> times, const char* goal) {
    std::printf("%-44s", what);
    for (const double time : times)
        std::printf(" %7.1f", time);
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        std::printf("  ms; median %.1f, max %.1f ms (%s)", times[times.size() / 2], times.back(),
                    goal);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void mkdirOrDie(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// The watch budget cut to a tenth of the tree, as when other programs of the user hold most
// of the quota: the watches go to the shallow folders, the rest is looked at again (a stat
// each, a listing for those whose times moved) at a pace that keeps that within 1 % of a
// core. Every wait is bounded, so that the run ends whatever it meets; returns the idle
// share.
double runWithShortQuota(const DriveSearchSources& sources, const std::string& tree,
                         int idleSeconds) {
    constexpr std::size_t kBudget = 10000;
    WatchedSearchOptions options;
    options.watchBudget = kBudget;
    auto watched = std::make_shared<WatchedDriveSearch>(sources, options);
    Watching watching([watched] { return watched->search(); });
    QElapsedTimer firstPoll;
    firstPoll.start();
    const double cpuBefore = cpuSeconds();
    waitUntil([&] { return watching.emissions > 0; }, 60000);
    std::printf(
        "\nwatch budget %zu: first poll %.0f ms, CPU %.0f ms, %zu devices; %zu watches, "
        "%zu folders unwatched\n",
        kBudget, firstPoll.nsecsElapsed() / 1e6, (cpuSeconds() - cpuBefore) * 1000,
        watching.latest.size(), watched->watchCount(), watched->unwatchedCount());
    // The paced pass's own figures, asked on the search's own thread, between polls.
    struct PassFigures {
        std::size_t passes, looks, listings;
        double periodS;
    };
    const auto passFigures = [&] {
        return runSearchWork([watched] {
                   return PassFigures{
                       watched->unwatchedPasses(), watched->unwatchedLooks(),
                       watched->unwatchedListings(),
                       std::chrono::duration<double>(watched->unwatchedRewalkPeriod()).count()};
               })
            .result();
    };
    // Past the first whole pass over the unwatched folders, which measures what one costs.
    QElapsedTimer firstPass;
    firstPass.start();
    const bool passed = waitUntil([&] { return passFigures().passes > 0; }, kLongestWaitMs);
    const PassFigures first = passFigures();
    std::printf(
        "  first whole pass over the unwatched folders %s after %.0f s (%zu looked at, "
        "%zu listed again)\n",
        passed ? "ended" : "NOT ended", firstPass.nsecsElapsed() / 1e9, first.looks,
        first.listings);
    // A second pass shows the steady state: a stat for every folder, a listing for none.
    QElapsedTimer secondPass;
    secondPass.start();
    waitUntil([&] { return passFigures().passes > first.passes; }, kLongestWaitMs);
    const PassFigures second = passFigures();
    const double periodS = second.periodS;
    std::printf(
        "  a whole pass (%zu passes so far) took %.1f s: %zu folders looked at, %zu listed "
        "again; it costs %.0f ms of CPU at %.1f %% of a core (bound for a change there: "
        "the pass plus one 2 s poll)\n",
        second.passes, secondPass.nsecsElapsed() / 1e9, second.looks - first.looks,
        second.listings - first.listings, periodS * kRewalkShare * 1000, kRewalkShare * 100);
    const int idleS = std::max(idleSeconds, static_cast<int>(periodS) + 2);
    const Share share = idleShare(watching, idleS);
    std::printf(
        "watch budget %zu, %d s idle:                CPU %6.2f %% of a core (%d polls; "
        "goal: 1 %%)\n",
        kBudget, idleS, share.percentOfACore, share.polls);
    std::printf("  still %zu watches (never given back)\n", watched->watchCount());

    const std::string shallow = tree + "/volume42/LANTERNMOTH";  // in a watched folder
    printTimes(
        "short quota: new LANTERNMOTH, watched part",
        latencies([&] { mkdirOrDie(shallow); }, [&] { return watching.lists(shallow); },
                  [&] { ::rmdir(shallow.c_str()); }, [&] { return !watching.lists(shallow); }),
        "goal: within the 2 s period");
    const std::string deep = tree + "/volume42/f300/g301/LANTERNMOTH";  // depth 4: unwatched
    const int boundMs = static_cast<int>(periodS * 1000) + 2 * DeviceManager::kPollPeriodMs;
    char goal[96];
    std::snprintf(goal, sizeof goal, "bound: %.1f s", boundMs / 1000.0);
    printTimes("short quota: new LANTERNMOTH, unwatched part",
               latencies([&] { mkdirOrDie(deep); }, [&] { return watching.lists(deep); },
                         [&] { ::rmdir(deep.c_str()); }, [&] { return !watching.lists(deep); }, 3,
                         2 * boundMs),
               goal);

    const std::string disk = tree + "-disk";
    const std::string mountPoint = tree + "/volume7/f0/g1";  // an unwatched folder
    const std::string onDisk = mountPoint + "/LANTERNMOTH";
    fs::create_directories(disk + "/LANTERNMOTH");
    bool mayMount = true;
    const auto mountDisk = [&] {
        if (::mount(disk.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0)
            mayMount = false;
    };
    const auto unmountDisk = [&] { ::umount(mountPoint.c_str()); };
    mountDisk();
    if (mayMount) {
        waitUntil([&] { return watching.lists(onDisk); }, 2 * boundMs);
        unmountDisk();
        waitUntil([&] { return !watching.lists(onDisk); }, 2 * boundMs);
        printTimes("short quota: disk mounted in unwatched part",
                   latencies(
                       mountDisk, [&] { return watching.lists(onDisk); }, unmountDisk,
                       [&] { return !watching.lists(onDisk); }),
                   "goal: 50 ms");
        ::umount2(mountPoint.c_str(), MNT_DETACH);

        // A drive mounted at a folder named LANTERNMOTH: the mount table tells at once.
        const std::string labelled = tree + "-mount/LANTERNMOTH";
        fs::create_directories(labelled);
        const auto mountLabelled = [&] {
            ::mount(disk.c_str(), labelled.c_str(), nullptr, MS_BIND, nullptr);
        };
        const auto unmountLabelled = [&] { ::umount(labelled.c_str()); };
        printTimes("short quota: LANTERNMOTH mount point after",
                   latencies(
                       mountLabelled, [&] { return watching.lists(labelled); }, unmountLabelled,
                       [&] { return !watching.lists(labelled); }),
                   "goal: 50 ms");
        ::umount2(labelled.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(tree + "-mount", ignored);
    } else {
        std::printf("cannot mount here; no mount figures with the short quota\n");
    }
    std::error_code ignored;
    fs::remove_all(disk, ignored);
    return share.percentOfACore;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int yardstickSeconds = argc > 2 ? std::atoi(argv[2]) : 20;

    std::printf("Building a tree of %d folders...\n", bench::kFolders);
    const std::string tree = bench::buildFolderTree();
    const DriveSearchSources sources{runMountCommand, {tree}};
    std::printf("complete search finds %zu devices\n", findLanternMothDrives(sources).size());
    double completeShare = 0;

    {
        Watching complete([sources] { return findLanternMothDrives(sources); });
        waitUntil([&] { return complete.emissions > 0; }, 60000);
        const Share share = idleShare(complete, yardstickSeconds);
        completeShare = share.percentOfACore;
        std::printf(
            "complete search every 2 s, %d s idle:        CPU %6.2f %% of a core (%d polls)\n",
            yardstickSeconds, share.percentOfACore, share.polls);
    }

    waitForDeviceWork(120000);  // the yardstick's last search

    const long slabBefore = meminfoKb("SUnreclaim");
    const long residentBefore = residentKb();
    auto watched = std::make_shared<WatchedDriveSearch>(sources);
    Watching watching([watched] { return watched->search(); });
    QElapsedTimer firstPoll;
    firstPoll.start();
    const double cpuBefore = cpuSeconds();
    waitUntil([&] { return watching.emissions > 0; }, 60000);
    std::printf("watched search, first poll (walk and watch): %.0f ms, CPU %.0f ms, %zu devices\n",
                firstPoll.nsecsElapsed() / 1e6, (cpuSeconds() - cpuBefore) * 1000,
                watching.latest.size());
    std::printf("watching: %s, %zu kernel watches\n", watched->isWatching() ? "yes" : "NO",
                watched->watchCount());
    std::printf(
        "memory: process +%.1f MB resident (the search's own tables %.1f MB); "
        "kernel unreclaimable slab +%.1f MB (system-wide figure)\n",
        (residentKb() - residentBefore) / 1024.0, watched->memoryBytes() / 1048576.0,
        (meminfoKb("SUnreclaim") - slabBefore) / 1024.0);

    const Share share = idleShare(watching, idleSeconds);
    std::printf("watched search every 2 s, %d s idle:         CPU %6.2f %% of a core (%d polls)\n",
                idleSeconds, share.percentOfACore, share.polls);

    const std::string deepParent = tree + "/volume42/f300";
    const std::string deep = deepParent + "/g301/LANTERNMOTH";
    printTimes("new deep LANTERNMOTH folder listed after",
               latencies([&] { mkdirOrDie(deep); }, [&] { return watching.lists(deep); },
                         [&] { ::rmdir(deep.c_str()); }, [&] { return !watching.lists(deep); }),
               "goal: within the 2 s period");
    const std::string other = deepParent + "/g301/other";
    mkdirOrDie(other);
    printTimes("folder renamed to LANTERNMOTH listed after",
               latencies([&] { fs::rename(other, deep); }, [&] { return watching.lists(deep); },
                         [&] { fs::rename(deep, other); }, [&] { return !watching.lists(deep); }),
               "goal: within the 2 s period");
    const std::string existing = tree + "/volume50/f498/LANTERNMOTH";
    printTimes(
        "LANTERNMOTH folder removed, gone after",
        latencies([&] { ::rmdir(existing.c_str()); }, [&] { return !watching.lists(existing); },
                  [&] { mkdirOrDie(existing); }, [&] { return watching.lists(existing); }),
        "goal: within the 2 s period");

    // A disk with a LANTERNMOTH on it (a folder prepared beside the tree), mounted at a
    // plain folder in the tree.
    const std::string disk = tree + "-disk";
    const std::string mountPoint = tree + "/volume7/f0";
    const std::string onDisk = mountPoint + "/LANTERNMOTH";
    fs::create_directories(disk + "/LANTERNMOTH");
    bool mayMount = true;
    const auto mountDisk = [&] {
        if (::mount(disk.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            std::printf("cannot mount here (%s); no mount figures\n", std::strerror(errno));
            mayMount = false;
        }
    };
    const auto unmountDisk = [&] { ::umount(mountPoint.c_str()); };
    mountDisk();
    if (mayMount) {
        waitUntil([&] { return watching.lists(onDisk); }, 30000);
        unmountDisk();
        waitUntil([&] { return !watching.lists(onDisk); }, 30000);
        printTimes("disk mounted in the tree, its device after",
                   latencies(
                       mountDisk, [&] { return watching.lists(onDisk); }, unmountDisk,
                       [&] { return !watching.lists(onDisk); }),
                   "goal: 50 ms");
        mountDisk();
        waitUntil([&] { return watching.lists(onDisk); }, 30000);
        printTimes("disk unmounted, its device gone after",
                   latencies(
                       unmountDisk, [&] { return !watching.lists(onDisk); }, mountDisk,
                       [&] { return watching.lists(onDisk); }),
                   "goal: 50 ms");
        ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
    // More changes in one period than the kernel queues (16,384 by default): the next
    // poll lists every folder again. The files are made by a child process, whose time
    // is not counted.
    const double stormBefore = cpuSeconds(false);
    const std::string storm = tree + "/volume3/f3";  // a watched folder
    const std::string makeFiles =
        "cd " + storm + " && seq 1 20000 | xargs touch && seq 1 20000 | xargs rm";
    QElapsedTimer stormWall;
    stormWall.start();
    if (std::system(makeFiles.c_str()) != 0)
        std::printf("making the files failed\n");
    const double stormMs = stormWall.nsecsElapsed() / 1e6;
    runEventsFor(2 * DeviceManager::kPollPeriodMs);
    std::printf(
        "20,000 files made and removed in %.0f ms, then 4 s: watcher CPU %.0f ms "
        "(an overflowing poll lists every folder again)\n",
        stormMs, (cpuSeconds(false) - stormBefore) * 1000);

    std::printf("still watching: %s\n", watched->isWatching() ? "yes" : "NO");
    watching.watcher->removeListener();
    watched.reset();
    waitForDeviceWork(120000);

    const double shortQuotaShare = runWithShortQuota(sources, tree, idleSeconds);
    std::printf(
        "\nidle CPU share, %% of a core: complete search every 2 s %.2f | watched, no limit "
        "%.2f | watched, budget 10,000 %.2f (goal: 1)\n",
        completeShare, share.percentOfACore, shortQuotaShare);

    std::error_code ignored;
    fs::remove_all(disk, ignored);
    fs::remove_all(tree, ignored);
    return 0;
}
