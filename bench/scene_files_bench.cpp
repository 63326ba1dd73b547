// Scene files in bulk, by hand (as root for the tmpfs):
//   build/bench/bench/bench_scene_files [FILES...]   (100, 400, 1600 and 6400 unless given)
//
// Adding FILES scene files from the computer (each checked, the clashes worked out, then
// written, as the device page does it), copying every scene file of a device of FILES
// scenes in one go, and deleting all of them in one go, on a tmpfs of the benchmark's own
// (in a private mount namespace; /dev/shm when none can be mounted) and on the disk under
// /tmp. Beside each, in the same run and from the same device state: `cp` of the same files
// followed by `sync` (add and copy), `rm` of them followed by `sync` (delete). Wall and CPU
// (user + system) medians, their ratios to the yardstick (goal at most 1.5x) and the growth
// from the figure for a quarter of the files (goal at most 4.5x per 4x). Every result is
// checked.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/scene_files.h"
#include "files/offered_scene_files.h"
#include "files/scene_file_actions.h"
#include "restore_bench_support.h"

namespace fs = std::filesystem;
using namespace lanternmoth;
using namespace lanternmoth::bench::restore;

namespace {

const std::vector<int> kDefaultCounts = {100, 400, 1600, 6400};
constexpr double kGoalRatio = 1.5;
constexpr double kGoalGrowth = 4.5;

int runsFor(int files) {
    return files >= 6400 ? 3 : 5;
}

// About 1.5 kB: a name and frames of text commands, like a real scene.
std::string sceneText(int i) {
    std::string frames;
    while (frames.size() < 1450)
        frames += "[[\"text\", \"frame " + std::to_string(frames.size()) + "\", 12, 3]],";
    frames.pop_back();
    return "{\"name\": \"Scene " + std::to_string(i) + "\", \"frames\": [" + frames + "]}";
}

std::string sceneName(int i) {
    return "scene" + std::to_string(i) + ".json";
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string shellQuoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A device with a playlist naming `files` scenes, which it holds when `withScenes`.
void makeDevice(const fs::path& device, int files, bool withScenes) {
    fs::remove_all(device);
    fs::create_directories(device / "animations");
    std::string order;
    for (int i = 0; i < files; ++i) {
        order += (i ? ", \"" : "\"") + sceneName(i).substr(0, sceneName(i).size() - 5) + "\"";
        if (withScenes)
            writeFile(device / "animations" / sceneName(i), sceneText(i));
    }
    writeFile(device / "showcard.json", "{\"scenes\": \"animations\", \"order\": [" + order + "]}");
    ::sync();  // so that the measured work and the yardstick's sync flush only their own
}

std::size_t filesIn(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

void mustHold(const fs::path& folder, std::size_t files, const char* after) {
    if (filesIn(folder) != files) {
        std::fprintf(stderr, "%s left %zu files in %s, not %zu\n", after, filesIn(folder),
                     folder.c_str(), files);
        std::exit(1);
    }
}

// The add as the device page makes it: every offered file checked, the clashes worked out
// (none here), then the batch written.
void addAsThePageDoes(const fs::path& device, const std::vector<std::string>& paths) {
    const SceneNamesOnDevice onDevice = sceneFileNamesOnDevice(device);
    std::vector<SceneFileCheck> checks;
    for (const std::string& path : paths)
        checks.push_back(checkSceneFile(path, onDevice.rules));
    OfferedSceneFiles offered(std::move(checks), onDevice.files, onDevice.rules);
    const AddOutcome outcome = addSceneFiles(device, offered.take());
    if (outcome.added.size() != paths.size()) {
        std::fprintf(stderr, "the add failed: %s\n", notAddedMessage(outcome).c_str());
        std::exit(1);
    }
}

struct Row {
    const char* operation;
    std::string volume;
    int files;
    const char* yardstickName;
    Cost ours, yardstick;
};

void printHeader() {
    std::printf("%-9s %-6s %6s | %9s %9s | %-8s %9s %9s | %6s %6s | %13s\n", "", "", "", "ours",
                "", "", "yardstick", "", "ratio", "", "growth per 4x");
    std::printf("%-9s %-6s %6s | %9s %9s | %-8s %9s %9s | %6s %6s | %6s %6s\n", "operation",
                "volume", "files", "wall ms", "CPU ms", "", "wall ms", "CPU ms", "wall", "CPU",
                "wall", "CPU");
}

void printRow(const Row& r, const Row* quarter) {
    const double wallRatio = r.ours.wallMs / r.yardstick.wallMs;
    const double cpuRatio = r.ours.cpuMs / r.yardstick.cpuMs;
    char growth[64] = "     -      -";
    bool grewTooFast = false;
    if (quarter) {
        const double wall = r.ours.wallMs / quarter->ours.wallMs;
        const double cpu = r.ours.cpuMs / quarter->ours.cpuMs;
        std::snprintf(growth, sizeof growth, "%5.2fx %5.2fx", wall, cpu);
        grewTooFast = wall > kGoalGrowth || cpu > kGoalGrowth;
    }
    std::printf("%-9s %-6s %6d | %9.1f %9.1f | %-8s %9.1f %9.1f | %5.2fx %5.2fx | %s%s\n",
                r.operation, r.volume.c_str(), r.files, r.ours.wallMs, r.ours.cpuMs,
                r.yardstickName, r.yardstick.wallMs, r.yardstick.cpuMs, wallRatio, cpuRatio,
                growth,
                wallRatio > kGoalRatio || cpuRatio > kGoalRatio || grewTooFast ? "  over goal"
                                                                               : "");
    std::fflush(stdout);
}

// The three operations on `volume` for `files` files, each beside its yardstick, run after
// run in turn.
std::vector<Row> benchVolume(const std::string& volume, const fs::path& base, const fs::path& from,
                             int files) {
    const fs::path device = base / "LANTERNMOTH";
    const fs::path scenes = device / "animations";
    std::vector<std::string> paths, names;
    for (int i = 0; i < files; ++i) {
        paths.push_back((from / sceneName(i)).string());
        names.push_back(sceneName(i));
    }
    std::vector<Cost> add, cp, copy, cpCopy, remove, rm;
    for (int run = 0; run < runsFor(files); ++run) {
        makeDevice(device, files, false);
        add.push_back(measure(RUSAGE_SELF, [&] { addAsThePageDoes(device, paths); }));
        mustHold(scenes, files, "the add");
        makeDevice(device, files, false);
        cp.push_back(measure(RUSAGE_CHILDREN, [&] {
            mustRun({"sh", "-c", "cp " + shellQuoted(from) + "/*.json " + shellQuoted(scenes) +
                                     " && sync"});
        }));
        mustHold(scenes, files, "cp");

        makeDevice(device, files, true);
        copy.push_back(measure(RUSAGE_SELF, [&] {
            if (duplicateSceneFiles(device, names).size() != names.size())
                std::exit(1);
        }));
        mustHold(scenes, 2 * files, "the copies");
        makeDevice(device, files, true);
        cpCopy.push_back(measure(RUSAGE_CHILDREN, [&] {
            mustRun({"sh", "-c", "cp -r " + shellQuoted(scenes) + " " +
                                     shellQuoted(device / "copies") + " && sync"});
        }));
        mustHold(device / "copies", files, "cp -r");

        makeDevice(device, files, true);
        remove.push_back(measure(RUSAGE_SELF, [&] {
            for (const std::string& failure : deleteSceneFiles(device, names)) {
                if (!failure.empty()) {
                    std::fprintf(stderr, "the deletion failed: %s\n", failure.c_str());
                    std::exit(1);
                }
            }
        }));
        mustHold(scenes, 0, "the deletion");
        makeDevice(device, files, true);
        rm.push_back(measure(RUSAGE_CHILDREN, [&] {
            mustRun({"sh", "-c", "cd " + shellQuoted(scenes) + " && rm -- *.json && sync"});
        }));
        mustHold(scenes, 0, "rm");
    }
    fs::remove_all(device);
    return {{"add", volume, files, "cp;sync", median(add), median(cp)},
            {"copy all", volume, files, "cp;sync", median(copy), median(cpCopy)},
            {"delete", volume, files, "rm;sync", median(remove), median(rm)}};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (const int n = std::atoi(argv[i]); n > 0)
            counts.push_back(n);
    }
    if (counts.empty())
        counts = kDefaultCounts;
    const bool privateNamespace = enterPrivateMountNamespace();
    const fs::path root =
        fs::temp_directory_path() / ("lanternmoth-scene-files-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);

    // The offered files, on the computer's disk: a folder for each count.
    const auto offered = [&](int files) { return root / ("offered-" + std::to_string(files)); };
    for (const int n : counts) {
        fs::create_directories(offered(n));
        for (int i = 0; i < n; ++i)
            writeFile(offered(n) / sceneName(i), sceneText(i));
    }

    std::vector<std::pair<std::string, fs::path>> volumes;
    const fs::path tmpfs = root / "tmpfs";
    const std::string tmpfsNote = mountTmpfs(tmpfs);
    if (tmpfsNote.empty() && fileSystemType(tmpfs) == kTmpfsMagic) {
        volumes.push_back({privateNamespace ? "tmpfs" : "tmpfs*", tmpfs});
    } else {
        const fs::path shm = fs::path("/dev/shm") / root.filename();
        fs::create_directories(shm);
        volumes.push_back({"shm", shm});
        std::printf("tmpfs %s: /dev/shm instead\n", tmpfsNote.c_str());
    }
    volumes.push_back({"disk", root / "disk"});

    std::printf(
        "Scene files in bulk; medians of 5 runs (3 at 6400 files) of scenes of about 1.5 kB. "
        "Goal: at most %.1fx the yardstick, wall and CPU, and at most %.1fx per 4x files.\n\n",
        kGoalRatio, kGoalGrowth);
    printHeader();
    for (const auto& [volume, base] : volumes) {
        std::vector<Row> previous;
        for (const int n : counts) {
            std::vector<Row> now = benchVolume(volume, base, offered(n), n);
            for (std::size_t i = 0; i < now.size(); ++i) {
                const bool quarter = !previous.empty() && previous[i].files * 4 == n;
                printRow(now[i], quarter ? &previous[i] : nullptr);
            }
            previous = now;
        }
    }
    if (volumes.front().first == "tmpfs*")
        std::printf("(*) mounted under /tmp outside a private mount namespace\n");
    if (volumes.front().first == "shm")
        fs::remove_all(volumes.front().second);
    else
        ::umount2(tmpfs.c_str(), MNT_DETACH);
    fs::remove_all(root);
    return 0;
}
