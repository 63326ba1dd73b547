// What following an open device costs: the page's session on a device of N scenes, its CPU
// while nothing changes on the device (yardstick: 0.1 % of a core), and the time from
// another program's change to the page's new look (median of 20: a playlist rewritten, a
// scene file added), beside the time one look at the device takes (its own floor, with the
// gathering of changes added to it).
//
// Usage: bench_device_follow [IDLE_SECONDS (20)] [SCENES...]   (default 400 and 6,400)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_timing.h"
#include "device_session.h"
#include "shown_answers.h"

using namespace lanternmoth;
using namespace lanternmoth::bench;

namespace {

bool waitFor(DeviceSession& session, int generationAbove, int timeoutMs) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&session, &DeviceSession::lookChanged, &loop, [&] {
        if (session.generation() > generationAbove)
            loop.quit();
    });
    limit.start(timeoutMs);
    if (session.generation() <= generationAbove)
        loop.exec();
    return session.generation() > generationAbove;
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {400, 6400};

    for (const int scenes : sizes) {
        const std::string device = buildDevice(scenes);
        DeviceSession session;
        session.setDevicePath(QString::fromStdString(device));
        session.componentComplete();
        if (!waitFor(session, 0, 60000)) {
            std::printf("%d scenes: the first look did not come\n", scenes);
            return 1;
        }
        // One look's own time, on the same threads the page uses.
        const double lookMs = medianMs(5, [&] {
            auto future = refreshOnPool(QString::fromStdString(device));
            future.waitForFinished();
        });

        pause(1000);
        const double cpuBefore = cpuMsSoFar();
        QElapsedTimer idle;
        idle.start();
        pause(idleSeconds * 1000);
        const double idleShare = (cpuMsSoFar() - cpuBefore) / static_cast<double>(idle.elapsed());

        std::vector<double> playlistMs, addedMs;
        const std::string playlist = device + "/showcard.json";
        std::string original;
        {
            std::ifstream in(playlist);
            original.assign(std::istreambuf_iterator<char>(in), {});
        }
        for (int round = 0; round < 20; ++round) {
            const int before = session.generation();
            QElapsedTimer latency;
            latency.start();
            std::ofstream(playlist)
                << original.substr(0, original.size() - 2) << (round % 2 ? "" : " ") << "]}";
            if (!waitFor(session, before, 30000))
                return 1;
            playlistMs.push_back(static_cast<double>(latency.nsecsElapsed()) / 1e6);
            pause(300);

            const int beforeAdd = session.generation();
            latency.restart();
            std::ofstream(device + "/animations/added" + std::to_string(round) + ".json")
                << sceneJson(round);
            if (!waitFor(session, beforeAdd, 30000))
                return 1;
            addedMs.push_back(static_cast<double>(latency.nsecsElapsed()) / 1e6);
            pause(300);
        }
        std::printf(
            "%5d scenes: idle %.4f %% of a core over %d s (yardstick 0.1 %%); change to new look, "
            "median of 20: playlist rewritten %.0f ms, scene added %.0f ms (one look alone %.0f "
            "ms + gathering %d ms)\n",
            scenes, 100.0 * idleShare, idleSeconds, median(playlistMs), median(addedMs), lookMs,
            DeviceChangeWatcher::kQuietMs);
        std::filesystem::remove_all(device);
    }
    return 0;
}
