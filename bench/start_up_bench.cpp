// How long the app takes from exec to its first frame, beside a bare Qt Quick Material
// window started the same way in the same run: pairs of starts, bare window and app
// alternating so that both meet the same load, each pair's ratio and the median, with and
// without a tree of 100,000 folders below /mnt; the CPU the app spends in its first 10 s
// (by thread: drawing, the device search, the UI thread) beside the CPU of one complete
// device search of the same folders; and its CPU share over 30 s on the home screen with
// the watch budget cut to 10,000 (LANTERNMOTH_WATCH_BUDGET).
//
// It makes a mount namespace of its own with empty /mnt and /media (so it needs root), so
// that the apps see only its tree. Run it on a display of its own:
//   xvfb-run -a -s "-screen 0 1280x800x24" bench_start_up APP BARE_WINDOW [ROUNDS (7)]
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/drive_finder.h"
#include "folder_tree.h"
#include "private_mounts.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Child {
    pid_t pid = -1;
    int output = -1;  // its standard output
};

Child start(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        std::freopen("/dev/null", "w", stderr);  // the apps' start-up notes
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        for (const std::string& setting : environment)
            ::putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Milliseconds from exec to the first line on its output (printed at its first frame).
double msToFirstFrame(const std::string& program, const std::vector<std::string>& arguments) {
    const auto started = Clock::now();
    const Child child = start(program, arguments);
    char byte = 0;
    while (::read(child.output, &byte, 1) == 1 && byte != '\n') {
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    ::close(child.output);
    ::waitpid(child.pid, nullptr, 0);
    return ms;
}

// User and system CPU seconds of a running process and its waited-for children.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    if (values.size() < 15)
        return 0;
    const double ticks = std::stod(values[11]) + std::stod(values[12]) + std::stod(values[13]) +
                         std::stod(values[14]);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The CPU seconds of each of a process's threads so far, summed by what they do.
std::map<std::string, double> cpuByThreadKind(pid_t pid) {
    std::map<std::string, double> kinds;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code failed;
    for (const auto& task : fs::directory_iterator(tasks, failed)) {
        std::ifstream commFile(task.path() / "comm");
        std::string name;
        std::getline(commFile, name);
        std::ifstream statFile(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(statFile)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::vector<std::string> values;
        for (std::string value; fields >> value;)
            values.push_back(value);
        if (values.size() < 13)
            continue;
        const double seconds = (std::stod(values[11]) + std::stod(values[12])) /
                               static_cast<double>(::sysconf(_SC_CLK_TCK));
        std::string kind = "other threads";
        if (name.rfind("llvmpipe", 0) == 0 || name == "QSGRenderThread")
            kind = "drawing (render thread, software renderer's threads)";
        else if (name == "Thread (pooled)")
            kind = "pooled threads (the device search)";
        else if (name == "lanternmoth")
            kind = "UI thread";
        kinds[kind] += seconds;
    }
    return kinds;
}

// CPU seconds (this process and its children) of one complete device search, as the app
// makes it when it cannot watch folders: the median of three after a warm-up.
double cpuOfOneCompleteSearch() {
    const auto cpuNow = [] {
        rusage self{}, children{};
        ::getrusage(RUSAGE_SELF, &self);
        ::getrusage(RUSAGE_CHILDREN, &children);
        const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
               seconds(children.ru_stime);
    };
    const auto sources = lanternmoth::DriveSearchSources::system();
    (void)lanternmoth::findLanternMothDrives(sources);
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        const double before = cpuNow();
        (void)lanternmoth::findLanternMothDrives(sources);
        runs.push_back(cpuNow() - before);
    }
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

void stop(const Child& child) {
    ::kill(child.pid, SIGTERM);
    ::waitpid(child.pid, nullptr, 0);
    ::close(child.output);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void compareStartUp(const char* setting, const std::string& app, const std::string& bare,
                    int rounds) {
    std::vector<double> appMs, bareMs, ratios;
    std::printf("%s: first frame after exec, pairs (bare window, then app):\n", setting);
    for (int round = 0; round < rounds; ++round) {  // alternating, so both meet the same load
        bareMs.push_back(msToFirstFrame(bare, {}));
        appMs.push_back(msToFirstFrame(app, {"--check-start"}));
        ratios.push_back(appMs.back() / bareMs.back());
        std::printf("  pair %d: bare window %4.0f ms, app %4.0f ms: %.2fx\n", round + 1,
                    bareMs.back(), appMs.back(), ratios.back());
    }
    std::printf(
        "%s: median of %d pairs' ratios %.2fx (goal: 1.3x); medians: app %.0f ms, bare "
        "window %.0f ms\n",
        setting, rounds, median(ratios), median(appMs), median(bareMs));
    std::fflush(stdout);
    const Child running = start(app, {});
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double appCpu = cpuSecondsOf(running.pid);
    const auto byKind = cpuByThreadKind(running.pid);
    stop(running);
    const double searchCpu = cpuOfOneCompleteSearch();
    // Beside a search of next to nothing a ratio says nothing.
    if (searchCpu >= 0.01) {
        std::printf(
            "%s: app CPU in its first 10 s: %.2f s; one complete search: %.2f s: %.2fx "
            "(goal: 2x)\n",
            setting, appCpu, searchCpu, appCpu / searchCpu);
    } else {
        std::printf("%s: app CPU in its first 10 s: %.2f s; one complete search: %.3f s\n", setting,
                    appCpu, searchCpu);
    }
    for (const auto& [kind, seconds] : byKind)
        std::printf("  %-55s %.2f s\n", kind.c_str(), seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s APP BARE_WINDOW [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string app = argv[1];
    const std::string bare = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    if (!lanternmoth::bench::isolateMounts()) {
        std::perror("cannot make a mount namespace of its own (run as root)");
        return 1;
    }

    compareStartUp("nothing below /mnt", app, bare, rounds);

    const std::string tree = lanternmoth::bench::buildFolderTree();
    const std::string mounted = "/mnt/lanternmoth-start-up-tree";
    ::mkdir(mounted.c_str(), 0755);
    if (::mount(tree.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        std::perror("cannot mount the tree below /mnt");
    } else {
        compareStartUp("100,000 folders below /mnt", app, bare, rounds);

        const Child running = start(app, {}, {"LANTERNMOTH_WATCH_BUDGET=10000"});
        std::this_thread::sleep_for(std::chrono::seconds(15));  // past the first walk
        const double before = cpuSecondsOf(running.pid);
        const auto since = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const double share = (cpuSecondsOf(running.pid) - before) /
                             std::chrono::duration<double>(Clock::now() - since).count() * 100;
        std::printf(
            "watch budget 10,000, 100,000 folders below /mnt: app on its home screen, "
            "CPU over 30 s: %.2f %% of a core (goal: 1 %%)\n",
            share);
        stop(running);
        ::umount2(mounted.c_str(), MNT_DETACH);
    }
    ::rmdir(mounted.c_str());
    std::error_code ignored;
    fs::remove_all(tree, ignored);
    return 0;
}
