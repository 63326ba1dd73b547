// Measures how long a newly mounted LANTERNMOTH takes to reach the device watcher's
// listeners: mounts a tmpfs at a folder of that name and times the emission that
// includes it, with the watcher's own search and, as the yardstick, with a complete search
// at every poll. Needs the right to mount (root); says so otherwise.
#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "device/drive_finder.h"
#include "device/watched_drive_search.h"
#include "device_manager.h"
#include "device_watcher.h"

using namespace lanternmoth;

namespace {

constexpr int kRounds = 5;

// Mounts and unmounts at `mountPoint` while a watcher with `search` runs; the time from
// each mount to the emission that lists it. Empty when mounting is not allowed.
std::vector<double> mountLatencies(DeviceWatcher::Search search, const std::string& mountPoint) {
    DeviceWatcher watcher(std::move(search), DeviceManager::kPollPeriodMs);
    QEventLoop loop;
    QElapsedTimer sinceMount;
    std::vector<double> latencies;

    auto mountOnce = [&] {
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
            std::printf("cannot mount a tmpfs here (%s); no figure\n", std::strerror(errno));
            loop.quit();
            return;
        }
        sinceMount.start();
    };
    QObject::connect(
        &watcher, &DeviceWatcher::devicesChanged, &loop, [&](const QList<DeviceInfo>& devices) {
            const bool present =
                std::any_of(devices.begin(), devices.end(),
                            [&](const DeviceInfo& d) { return d.path == mountPoint; });
            if (present) {
                latencies.push_back(sinceMount.nsecsElapsed() / 1e6);
                ::umount(mountPoint.c_str());  // its removal is the next emission
                return;
            }
            if (static_cast<int>(latencies.size()) == kRounds) {
                loop.quit();
                return;
            }
            // Mount again at a different point of the poll period each round.
            QTimer::singleShot(300 + 250 * static_cast<int>(latencies.size()), &loop, mountOnce);
        });
    watcher.addListener();
    QTimer::singleShot(30000, &loop, [&] {
        std::printf("timed out\n");
        loop.quit();
    });
    loop.exec();
    watcher.removeListener();
    while (::umount2(mountPoint.c_str(), MNT_DETACH) == 0) {
    }
    return latencies;
}

void print(const char* what, std::vector<double> latencies) {
    std::printf("%-36s", what);
    for (const double latency : latencies)
        std::printf(" %6.1f", latency);
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        std::printf("  ms; median %.1f ms", latencies[latencies.size() / 2]);
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::string base =
        (std::filesystem::temp_directory_path() / "lanternmoth-mount-XXXXXX").string();
    if (::mkdtemp(base.data()) == nullptr)
        return 1;
    const std::string mountPoint = base + "/LANTERNMOTH";
    std::filesystem::create_directory(mountPoint);

    // Only the mount table: the folder scan would find the folder before it is mounted.
    const DriveSearchSources mountTableOnly{runMountCommand, {}};
    auto watched = std::make_shared<WatchedDriveSearch>(mountTableOnly);
    print("watched search, mount to list:",
          mountLatencies([watched] { return watched->search(); }, mountPoint));
    print("complete search at every poll:",
          mountLatencies([mountTableOnly] { return findLanternMothDrives(mountTableOnly); },
                         mountPoint));
    std::printf("(the 2 s poll alone would average about 1000 ms)\n");

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
