// Times the device screen's summary walk against `du -sb` on the same generated tree of
// 20,000 files, in the same run, and prints both and the ratio. Then runs the walk the
// way the screen does, on a worker, and prints the longest pause of the UI event loop
// meanwhile.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/directory_summary.h"
#include "future_result.h"
#include "summary_walk.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFolders = 200;
constexpr int kFilesEach = 100;  // 200 * 100 = 20,000 files

std::string buildTree() {
    std::string root = (fs::temp_directory_path() / "lanternmoth-summary-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        std::exit(1);
    const std::string content(4096, 'x');
    for (int folder = 0; folder < kFolders; ++folder) {
        // Half the folders one level deeper, as scenes sorted into groups would be.
        std::string path = root + "/scenes" + std::to_string(folder / 2);
        ::mkdir(path.c_str(), 0755);
        if (folder % 2 == 1) {
            path += "/group";
            ::mkdir(path.c_str(), 0755);
        }
        for (int file = 0; file < kFilesEach; ++file) {
            std::ofstream(path + "/scene" + std::to_string(file) + ".json", std::ios::binary)
                .write(content.data(), (folder * kFilesEach + file) % 4096);
        }
    }
    return root;
}

double elapsedMs(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The longest gap between ticks of a 16 ms timer on the event loop while the walk runs on
// a worker, as on the device screen.
double longestEventLoopPauseMs(const std::string& root) {
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(16);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });
    QObject receiver;
    bool done = false;
    lanternmoth::whenReady(&receiver,
                           lanternmoth::gatherSummaryInBackground(QString::fromStdString(root)),
                           [&](const lanternmoth::SummaryOutcome&) { done = true; });
    sinceTick.start();
    ticker.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::max(longest, sinceTick.nsecsElapsed() / 1e6);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::printf("Building a tree of %d files...\n", kFolders * kFilesEach);
    const std::string root = buildTree();
    const std::string duCommand = "du -sb '" + root + "' > /dev/null 2>&1";

    // One untimed pass each warms the folder cache for both.
    lanternmoth::DirectorySummary summary = lanternmoth::gatherDirectorySummary(root);
    if (std::system(duCommand.c_str()) != 0)
        std::fputs("du failed\n", stderr);

    // Turn about, so that other work on the machine weighs on both alike.
    const int runs = 15;
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        summary = lanternmoth::gatherDirectorySummary(root);
        ours.push_back(elapsedMs(start));
        start = Clock::now();
        (void)std::system(duCommand.c_str());
        theirs.push_back(elapsedMs(start));
    }

    std::printf("files, folders, bytes:  %lld, %lld, %lld\n",
                static_cast<long long>(summary.fileCount),
                static_cast<long long>(summary.directoryCount),
                static_cast<long long>(summary.usedBytes.value_or(0)));
    std::printf("summary walk (median):  %.1f ms\n", median(ours));
    std::printf("du -sb (median):        %.1f ms\n", median(theirs));
    std::printf("ratio walk / du:        %.2f (goal <= 1.2)\n", median(ours) / median(theirs));
    std::printf("longest event-loop pause during a walk on a worker: %.1f ms (ticks every 16 ms)\n",
                longestEventLoopPauseMs(root));

    fs::remove_all(root);
    return 0;
}
