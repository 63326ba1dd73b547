// Backup and restore of a device holding 1,000 scene files (1.5 MB in all), beside `zip -r`
// and `unzip` of the same files in the same run. CPU time (user + system) is the figure to
// compare on a shared machine; wall time is printed too. Each figure is the median of
// several runs. Peak memory is the process's high-water mark after all runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backup/device_backup.h"
#include "backup/restore_apply.h"
#include "backup/restore_preview.h"

namespace fs = std::filesystem;
using namespace lanternmoth;

namespace {

constexpr int kScenes = 1000;
constexpr int kRuns = 7;

struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
    double sysMs = 0;  // of cpuMs, in the kernel (flushes to the drive land here)
};

double cpuMsOf(int who, bool systemOnly = false) {
    rusage usage{};
    getrusage(who, &usage);
    const double sys = usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    return systemOnly ? sys : sys + usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
}

// The cost of `run` in this process, or of the command it runs (its children).
Cost measure(const std::function<void()>& run, int who) {
    const double cpuBefore = cpuMsOf(who), sysBefore = cpuMsOf(who, true);
    const auto start = std::chrono::steady_clock::now();
    run();
    return {cpuMsOf(who) - cpuBefore,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            cpuMsOf(who, true) - sysBefore};
}

Cost median(std::vector<Cost> costs) {
    std::vector<double> cpu, wall, sys;
    for (const Cost& c : costs) {
        cpu.push_back(c.cpuMs);
        wall.push_back(c.wallMs);
        sys.push_back(c.sysMs);
    }
    for (auto* figures : {&cpu, &wall, &sys})
        std::sort(figures->begin(), figures->end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2], sys[sys.size() / 2]};
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

void write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

void makeDevice(const fs::path& device) {
    fs::create_directories(device / "animations");
    std::string order;
    for (int i = 0; i < kScenes; ++i) {
        const std::string name = "scene" + std::to_string(i);
        // About 1.5 kB each: a name and frames of text commands, like a real scene.
        std::string frames;
        while (frames.size() < 1450)
            frames += "[[\"text\", \"frame " + std::to_string(frames.size()) + "\", 12, 3]],";
        frames.pop_back();
        write(device / "animations" / (name + ".json"),
              "{\"name\": \"Scene " + std::to_string(i) + "\", \"frames\": [" + frames + "]}");
        order += (i ? ", \"" : "\"") + name + "\"";
    }
    write(device / "showcard.json", "{\"scenes\": \"animations\", \"order\": [" + order + "]}");
}

void print(const char* what, const Cost& ours, const Cost& tool, const char* toolName) {
    std::printf("%-8s ours %7.1f ms CPU (%6.1f sys, %7.1f ms wall)   %-7s %6.1f ms CPU (%5.1f sys, "
                "%6.1f ms wall)   ratio %.2fx CPU (%.2fx wall)\n",
                what, ours.cpuMs, ours.sysMs, ours.wallMs, toolName, tool.cpuMs, tool.sysMs,
                tool.wallMs, ours.cpuMs / tool.cpuMs, ours.wallMs / tool.wallMs);
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / ("lanternmoth-backup-bench-" + std::to_string(getpid()));
    const fs::path device = root / "LANTERNMOTH";
    makeDevice(device);
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(device))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    std::printf("device: %d scene files and the playlist, %.2f MB\n", kScenes, bytes / 1e6);

    const std::string ourArchive = (root / "ours.zip").string();
    const std::string zipArchive = (root / "zip.zip").string();
    std::vector<Cost> backup, zip, restore, unzip;
    for (int i = 0; i < kRuns; ++i) {
        backup.push_back(measure([&] { writeDeviceBackup(device.string(), ourArchive, {"bench", backupTimeNow()}); },
                                 RUSAGE_SELF));
        fs::remove(zipArchive);
        zip.push_back(measure([&] {
            run("cd '" + device.string() + "' && zip -q -r '" + zipArchive + "' showcard.json animations");
        }, RUSAGE_CHILDREN));

        // Restored onto an empty device: every file is written.
        const fs::path target = root / "target";
        fs::remove_all(target);
        fs::create_directories(target);
        restore.push_back(measure([&] {
            const RestorePreview preview = previewRestore(target.string(), ourArchive);
            const RestoreOutcome outcome = applyRestore(target.string(), preview.backup, preview.plan, false);
            if (outcome.failure) {
                std::fprintf(stderr, "restore failed: %s\n", outcome.failure->c_str());
                std::exit(1);
            }
        }, RUSAGE_SELF));
        const fs::path unzipped = root / "unzipped";
        fs::remove_all(unzipped);
        unzip.push_back(measure([&] {
            run("unzip -q -o '" + zipArchive + "' -d '" + unzipped.string() + "'");
        }, RUSAGE_CHILDREN));
    }
    std::printf("archives: ours %.0f kB, zip's %.0f kB; median of %d runs each\n",
                fs::file_size(ourArchive) / 1e3, fs::file_size(zipArchive) / 1e3, kRuns);
    print("backup", median(backup), median(zip), "zip -r");
    print("restore", median(restore), median(unzip), "unzip");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the benchmark process (all runs): %ld kB\n", usage.ru_maxrss);
    fs::remove_all(root);
    return 0;
}
