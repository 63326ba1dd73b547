// How long the app takes from exec to its first frame, beside a bare Qt Quick Material
// window started the same way in the same run, with and without a tree of 100,000 folders
// below /mnt; the CPU the app spends in its first 10 s; and its CPU share over 30 s on the
// home screen with the watch budget cut to 10,000 (LANTERNMOTH_WATCH_BUDGET).
//
// Run it on a display of its own and, because it mounts the tree at /mnt, in a mount
// namespace of its own so that nothing outside sees it (as root):
//   unshare -m --propagation private bash    # a shell in a mount namespace of its own
//   xvfb-run -a -s "-screen 0 1280x800x24" bench_start_up APP BARE_WINDOW [ROUNDS (7)]
#include <signal.h>
#include <sys/mount.h>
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "folder_tree.h"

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
    std::vector<double> appMs, bareMs;
    for (int round = 0; round < rounds; ++round) {  // alternating, so both meet the same load
        bareMs.push_back(msToFirstFrame(bare, {}));
        appMs.push_back(msToFirstFrame(app, {"--check-start"}));
    }
    std::printf(
        "%s: first frame after exec, median of %d: app %.0f ms, bare window %.0f ms: "
        "%.2fx (goal: 1.3x)\n",
        setting, rounds, median(appMs), median(bareMs), median(appMs) / median(bareMs));
    const Child running = start(app, {});
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::printf("%s: app CPU in its first 10 s: %.2f s\n", setting, cpuSecondsOf(running.pid));
    stop(running);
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
