// Measures how long a newly mounted LANTERNMOTH takes to reach the device watcher's
// listeners: mounts a tmpfs at a folder of that name and times the emission that
// includes it. Needs the right to mount (root); says so otherwise.
#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "device/drive_finder.h"
#include "device/watched_drive_search.h"
#include "device_watcher.h"

using namespace lanternmoth;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::string base =
        (std::filesystem::temp_directory_path() / "lanternmoth-mount-XXXXXX").string();
    if (::mkdtemp(base.data()) == nullptr)
        return 1;
    const std::string mountPoint = base + "/LANTERNMOTH";
    std::filesystem::create_directory(mountPoint);

    // Only the mount table: the folder scan would find the folder before it is mounted.
    auto search = std::make_shared<WatchedDriveSearch>(DriveSearchSources{runMountCommand, {}});
    DeviceWatcher watcher([search] { return search->search(); }, 2000);
    QElapsedTimer sinceMount;
    std::vector<double> latencies;
    const int rounds = 5;

    auto mountOnce = [&] {
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
            std::printf("cannot mount a tmpfs here (%s); no figure\n", std::strerror(errno));
            QCoreApplication::exit(0);
            return;
        }
        sinceMount.start();
    };

    QObject::connect(
        &watcher, &DeviceWatcher::devicesChanged, &app, [&](const QList<DeviceInfo>& devices) {
            const bool present =
                std::any_of(devices.begin(), devices.end(),
                            [&](const DeviceInfo& d) { return d.path == mountPoint; });
            if (present) {
                latencies.push_back(sinceMount.nsecsElapsed() / 1e6);
                std::printf("mount %zu reached the listeners after %.1f ms\n", latencies.size(),
                            latencies.back());
                std::fflush(stdout);
                ::umount(mountPoint.c_str());  // its removal is the next emission
                return;
            }
            if (static_cast<int>(latencies.size()) == rounds) {
                QCoreApplication::exit(0);
                return;
            }
            // Mount again at a different point of the poll period each round.
            QTimer::singleShot(300 + 250 * static_cast<int>(latencies.size()), &app, mountOnce);
        });
    watcher.addListener();
    QTimer::singleShot(20000, &app, [] {
        std::printf("timed out\n");
        QCoreApplication::exit(1);
    });
    const int result = QCoreApplication::exec();
    while (::umount2(mountPoint.c_str(), MNT_DETACH) == 0) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);

    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        std::printf("median %.1f ms (the 2 s poll alone would average about 1000 ms)\n",
                    latencies[latencies.size() / 2]);
    }
    return result;
}
