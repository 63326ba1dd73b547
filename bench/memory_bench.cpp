// The app's memory beside a bare Qt Quick Material window on the same display: on its home
// screen with nothing mounted, and with a device of N scene files open (400 and 6,400 unless
// sizes are given), each kind of memory in its own row (resident and private anonymous,
// MiB). A second yardstick, the bare window with one line of text, shows what drawing any
// text at all costs on the display's renderer. Both are measured twice: at 800 by 600, and
// at the app's own size of 1000 by 720, whose window image and back buffer the app pays
// for; the app's columns are set beside both.
//
// It makes a mount namespace of its own (so it needs root) with empty /mnt and /media, and
// opens the device by a click on its tile (xdotool). Run it on a display of its own:
//   xvfb-run -a -s "-screen 0 1280x800x24" bench_memory APP BARE_WINDOW [SCENES...]
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "memory_map.h"
#include "private_mounts.h"

namespace fs = std::filesystem;
using lanternmoth::bench::MemoryMap;
using namespace std::chrono_literals;

namespace {

pid_t startQuietly(const std::string& program, const std::vector<std::string>& arguments) {
    std::fflush(stdout);  // else the child's freopen() prints what is buffered a second time
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

double residentMiB(pid_t pid) {
    return lanternmoth::bench::memoryMapOf(pid, "")["total"].rssMiB;
}

// Waits until the resident size has stayed within half a MiB for three seconds (the search,
// the window icon and the loads are over), at least `least` and at most a minute.
void settle(pid_t pid, std::chrono::seconds least) {
    std::this_thread::sleep_for(least);
    double last = residentMiB(pid);
    int steady = 0;
    for (int i = 0; i < 120 && steady < 6; ++i) {
        std::this_thread::sleep_for(500ms);
        const double now = residentMiB(pid);
        steady = std::fabs(now - last) < 0.5 ? steady + 1 : 0;
        last = now;
    }
}

// Bytes the process has read so far (any file).
long long bytesReadBy(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("rchar:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return 0;
}

void stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// Where the yardsticks and the home screen are in the table.
constexpr std::size_t kBare = 0;
constexpr std::size_t kBareAtAppSize = 2;
constexpr std::size_t kBareTextAtAppSize = 3;
constexpr std::size_t kHomeColumn = 4;

struct Column {
    std::string title;
    MemoryMap memory;
    long long bytesReadAfterwards = 0;  // by what `then` made it do
};

Column measureWindow(const std::string& title, const std::string& program,
                     const std::vector<std::string>& arguments,
                     const std::function<void()>& then = {}) {
    const pid_t pid = startQuietly(program, arguments);
    settle(pid, 5s);
    long long bytesRead = 0;
    if (then) {
        const long long before = bytesReadBy(pid);
        then();
        settle(pid, 5s);
        bytesRead = bytesReadBy(pid) - before;
    }
    Column column{title, lanternmoth::bench::memoryMapOf(pid, fs::canonical(program).string()),
                  bytesRead};
    stop(pid);
    return column;
}

void printTable(const std::vector<Column>& columns) {
    std::set<std::string> kinds;
    for (const Column& column : columns) {
        for (const auto& [kind, figures] : column.memory)
            kinds.insert(kind);
    }
    kinds.erase("total");
    std::printf("\n%-46s", "MiB resident / private anonymous");
    for (const Column& column : columns)
        std::printf(" %17s", column.title.c_str());
    std::printf(" %17s\n", "home - bare (app size)");
    const auto row = [&](const std::string& kind) {
        std::printf("%-46s", kind.c_str());
        for (const Column& column : columns) {
            const auto found = column.memory.find(kind);
            const auto figures =
                found == column.memory.end() ? lanternmoth::bench::MemoryKind{} : found->second;
            std::printf("   %6.1f / %6.1f", figures.rssMiB, figures.anonymousMiB);
        }
        const auto at = [&](const Column& column) {
            const auto found = column.memory.find(kind);
            return found == column.memory.end() ? lanternmoth::bench::MemoryKind{} : found->second;
        };
        std::printf(
            "   %+6.1f / %+6.1f\n",
            at(columns[kHomeColumn]).rssMiB - at(columns[kBareAtAppSize]).rssMiB,
            at(columns[kHomeColumn]).anonymousMiB - at(columns[kBareAtAppSize]).anonymousMiB);
    };
    for (const std::string& kind : kinds)
        row(kind);
    row("total");
    // Also against the bare window that draws one line of text: a window that draws none
    // never has the graphics driver compile what text needs, which any window with a word
    // in it pays (the bare window's own two columns show how much).
    for (const std::size_t yardstick : {kBareAtAppSize, kBare, kBareTextAtAppSize}) {
        const MemoryMap& bare = columns[yardstick].memory;
        std::printf("\nagainst the %s (resident, private anonymous):\n",
                    columns[yardstick].title.c_str());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i == kBare || i == kBareAtAppSize ||
                (yardstick == kBareTextAtAppSize && i < kHomeColumn))
                continue;
            const MemoryMap& memory = columns[i].memory;
            const char* goal = i == kHomeColumn ? " (goal: 1.2x resident)" : "";
            if (columns[i].title.find("6400") != std::string::npos)
                goal = " (goal: 1.4x resident)";
            std::printf("  %-17s %.2fx  %.2fx%s\n", columns[i].title.c_str(),
                        memory.at("total").rssMiB / bare.at("total").rssMiB,
                        memory.at("total").anonymousMiB / bare.at("total").anonymousMiB, goal);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s APP BARE_WINDOW [SCENES...]\n", argv[0]);
        return 2;
    }
    const std::string app = argv[1];
    const std::string bare = argv[2];
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {400, 6400};
    if (!lanternmoth::bench::isolateMounts()) {
        std::perror("cannot make a mount namespace of its own (run as root)");
        return 1;
    }

    std::vector<Column> columns;
    columns.push_back(measureWindow("bare window", bare, {"--stay"}));
    columns.push_back(measureWindow("bare + text", bare, {"--stay", "--text"}));
    columns.push_back(measureWindow("bare 1000x720", bare, {"--stay", "--size=1000x720"}));
    columns.push_back(
        measureWindow("bare+text 1000x720", bare, {"--stay", "--text", "--size=1000x720"}));
    columns.push_back(measureWindow("app: home", app, {}));
    for (const int scenes : sizes) {
        const std::string device = lanternmoth::bench::buildDevice(scenes);
        ::mkdir("/mnt/LANTERNMOTH", 0755);
        if (::mount(device.c_str(), "/mnt/LANTERNMOTH", nullptr, MS_BIND, nullptr) != 0) {
            std::perror("cannot mount the device below /mnt");
            return 1;
        }
        // The one tile sits in the middle of the window, which the display puts at its
        // corner.
        columns.push_back(measureWindow("device " + std::to_string(scenes), app, {}, [] {
            if (std::system("xdotool mousemove 500 400 click 1") != 0)
                std::fputs("xdotool failed: the device was not opened\n", stderr);
        }));
        // An open device screen has read every scene file once.
        std::uintmax_t deviceBytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(device)) {
            if (entry.is_regular_file())
                deviceBytes += entry.file_size();
        }
        std::printf(
            "device of %d scenes: the app read %.1f MB after the click, the device "
            "holds %.1f MB%s\n",
            scenes, columns.back().bytesReadAfterwards / 1e6, deviceBytes / 1e6,
            columns.back().bytesReadAfterwards < static_cast<long long>(deviceBytes)
                ? " (NOT OPENED: its figures are the home screen's)"
                : "");
        ::umount2("/mnt/LANTERNMOTH", MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(device, ignored);
    }
    printTable(columns);
    return 0;
}
