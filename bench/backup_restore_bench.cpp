// Backup and restore, by hand (as root for the tmpfs and the FAT volume):
//   build/bench/bench/bench_backup_restore [SCENES...]   (100, 1000 and 2000 unless given)
//
// Backup of a device of SCENES scene files (about 1.5 kB each) and its playlist beside
// `zip -r` of the same files. Then the restore of that backup onto an empty device and onto
// one holding the same files with every second scene changed (same size, other bytes, so the
// plan must read each), on a tmpfs of the benchmark's own (in a private mount namespace), on
// the disk under /tmp and on a 2 MB FAT12 volume mounted through fusefat (6 and 12 scenes of
// short names: fusefat corrupts a folder that grows past one cluster). Beside each, in the
// same run and onto the same device state: `unzip -o` of an equivalent archive made by
// `zip -r`, followed by `sync` (the yardstick for a durable restore), and plain `unzip -o`.
// Wall and CPU (user + system) medians; goal: at most 1.5x `unzip -o; sync`. Every result
// is checked against the backed-up files.
//
// Then the peak resident memory (ru_maxrss) of a restore in a child process, and the time
// and memory of refusing an archive of 300 highly compressible 8 MiB entries without a
// manifest (goal: well under a second, below 64 MB).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "backup/backup_format.h"
#include "backup/device_backup.h"
#include "backup/restore_apply.h"
#include "backup/restore_preview.h"
#include "restore_bench_support.h"
#include "util/local_time_zone.h"

namespace fs = std::filesystem;
using namespace lanternmoth;
using namespace lanternmoth::bench::restore;

namespace {

constexpr int kRuns = 7;
constexpr int kFatRuns = 5;
const std::vector<int> kDefaultScenes = {100, 1000, 2000};
const std::vector<int> kFatScenes = {6, 12};
constexpr double kGoalRatio = 1.5;

// About 1.5 kB: a name and frames of text commands, like a real scene. The changed version
// has the same size and other bytes.
std::string sceneText(int i, bool changed = false) {
    std::string frames;
    while (frames.size() < 1450)
        frames += "[[\"text\", \"frame " + std::to_string(frames.size()) + "\", 12, 3]],";
    frames.pop_back();
    return "{\"name\": \"" + std::string(changed ? "Edit " : "Scene ") + std::to_string(i) +
           "\", \"frames\": [" + frames + "]}" + (changed ? " " : "");
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The device's files as backed up: `scenes` scene files named <prefix><i>.json and the
// playlist naming each once.
struct Source {
    int scenes = 0;
    std::string prefix;
    fs::path device;
    std::string ourArchive;  // made by the app's backup
    std::string zipArchive;  // made by `zip -r` of the same files

    std::string sceneName(int i) const { return prefix + std::to_string(i) + ".json"; }
    std::string playlist() const {
        std::string order;
        for (int i = 0; i < scenes; ++i)
            order += (i ? ", \"" : "\"") + prefix + std::to_string(i) + "\"";
        return "{\"scenes\": \"animations\", \"order\": [" + order + "]}";
    }
    // Writes the device's files into `device`; with `halfChanged`, every second scene
    // differs from the backup's.
    void writeInto(const fs::path& device, bool halfChanged) const {
        fs::create_directories(device / "animations");
        for (int i = 0; i < scenes; ++i)
            writeFile(device / "animations" / sceneName(i), sceneText(i, halfChanged && i % 2));
        writeFile(device / "showcard.json", playlist());
    }
    // Whether `device` holds exactly the backed-up files and nothing else (but for the
    // volume's own entries in `keep`: fusefat shows the FAT volume label as a file).
    bool matches(const fs::path& device, const std::set<std::string>& keep) const {
        if (readFile(device / "showcard.json") != playlist())
            return false;
        for (const auto& entry : fs::directory_iterator(device)) {
            const std::string name = entry.path().filename().string();
            if (name != "showcard.json" && name != "animations" && !keep.contains(name))
                return false;
        }
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(device / "animations"))
            ++entries;
        for (int i = 0; i < scenes; ++i) {
            if (readFile(device / "animations" / sceneName(i)) != sceneText(i))
                return false;
        }
        return entries == scenes;
    }
};

Source makeSource(const fs::path& folder, int scenes, const std::string& prefix) {
    Source source{scenes, prefix, folder / "LANTERNMOTH", (folder / "ours.zip").string(),
                  (folder / "zip.zip").string()};
    source.writeInto(source.device, false);
    return source;
}

// The yardstick's archive of the same files.
void zipUp(const Source& source) {
    mustRun({"sh", "-c",
             "cd '" + source.device.string() + "' && zip -q -r '" + source.zipArchive +
                 "' showcard.json animations"});
}

void printBackup(const Source& source, const Cost& ours, const Cost& zip) {
    std::printf(
        "backup   %5d scenes  ours %7.1f ms wall %7.1f ms CPU   zip -r %7.1f ms wall "
        "%7.1f ms CPU   ratio %.2fx wall %.2fx CPU   archives: ours %.0f kB, zip's %.0f kB\n",
        source.scenes, ours.wallMs, ours.cpuMs, zip.wallMs, zip.cpuMs, ours.wallMs / zip.wallMs,
        ours.cpuMs / zip.cpuMs, fs::file_size(source.ourArchive) / 1e3,
        fs::file_size(source.zipArchive) / 1e3);
}

// Backs the device up with the app and with `zip -r`, `runs` times each, and prints both.
void benchBackup(const Source& source, int runs) {
    std::vector<Cost> ours, zip;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(measure(RUSAGE_SELF, [&] {
            writeDeviceBackup(source.device.string(), source.ourArchive,
                              {"bench", backupTimeNow()});
        }));
        fs::remove(source.zipArchive);
        zip.push_back(measure(RUSAGE_CHILDREN, [&] { zipUp(source); }));
    }
    printBackup(source, median(ours), median(zip));
}

// The restore as the app makes it: the preview, then the plan applied.
std::string restore(const std::string& device, const std::string& archive) {
    try {
        const RestorePreview preview = previewRestore(device, archive);
        const RestoreOutcome outcome = applyRestore(device, preview.backup, preview.plan, false);
        return outcome.failure.value_or("");
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The entries a volume has of its own before anything is put on it.
std::set<std::string> entriesOf(const fs::path& device) {
    fs::create_directories(device);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(device))
        names.insert(entry.path().filename().string());
    return names;
}

// Empties the device but for the volume's own entries and puts the state's files on it.
// Then every file system is flushed, so that the measured operation (and the `sync` of the
// yardstick) flushes only what it wrote itself.
void prepare(const fs::path& device, const std::set<std::string>& keep, const Source& source,
             bool halfChanged) {
    fs::create_directories(device);
    for (const auto& entry : fs::directory_iterator(device)) {
        if (!keep.contains(entry.path().filename().string()))
            fs::remove_all(entry.path());
    }
    if (halfChanged)
        source.writeInto(device, true);
    ::sync();
}

struct Row {
    std::string volume;
    int scenes = 0;
    const char* onto = "";
    Cost ours, unzipSync, unzip;
};
std::vector<Row> rows;

constexpr const char* kHeader = "%-9s %6s %-13s | %9s %9s | %9s %9s | %9s %9s | %11s %10s\n";
constexpr const char* kLine =
    "%-9s %6d %-13s | %9.1f %9.1f | %9.1f %9.1f | %9.1f %9.1f | %10.2fx %9.2fx%s\n";

void printHeader() {
    std::printf(kHeader, "", "", "", "restore", "", "unzip -o;", "sync", "unzip -o", "",
                "restore / ", "unzip;sync");
    std::printf(kHeader, "volume", "scenes", "onto", "wall ms", "CPU ms", "wall ms", "CPU ms",
                "wall ms", "CPU ms", "wall", "CPU");
}

void printRow(const Row& r) {
    const double wallRatio = r.ours.wallMs / r.unzipSync.wallMs;
    const double cpuRatio = r.ours.cpuMs / r.unzipSync.cpuMs;
    std::printf(kLine, r.volume.c_str(), r.scenes, r.onto, r.ours.wallMs, r.ours.cpuMs,
                r.unzipSync.wallMs, r.unzipSync.cpuMs, r.unzip.wallMs, r.unzip.cpuMs, wallRatio,
                cpuRatio, wallRatio > kGoalRatio || cpuRatio > kGoalRatio ? "  over goal" : "");
    std::fflush(stdout);
}

void mustMatch(const Source& source, const fs::path& device, const std::set<std::string>& keep,
               const char* what) {
    if (!source.matches(device, keep)) {
        std::fprintf(stderr, "%s left %s unlike the backup\n", what, device.c_str());
        std::exit(1);
    }
}

// The restore onto each device state, beside `unzip -o; sync` and `unzip -o`, interleaved.
// `keep`: the volume's own entries, taken before anything was put on it.
void benchRestore(const std::string& volume, const fs::path& device,
                  const std::set<std::string>& keep, const Source& source, int runs) {
    for (const bool halfChanged : {false, true}) {
        std::vector<Cost> ours, unzipSync, unzip;
        // unzip answers 1 for warnings: fusefat cannot set permissions.
        const std::vector<std::string> unzipCommand = {"unzip",           "-q", "-o",
                                                       source.zipArchive, "-d", device.string()};
        for (int i = 0; i < runs; ++i) {
            prepare(device, keep, source, halfChanged);
            ours.push_back(measure(RUSAGE_SELF, [&] {
                if (const std::string failure = restore(device.string(), source.ourArchive);
                    !failure.empty()) {
                    std::fprintf(stderr, "restore onto %s failed: %s\n", device.c_str(),
                                 failure.c_str());
                    std::exit(1);
                }
            }));
            mustMatch(source, device, keep, "the restore");
            prepare(device, keep, source, halfChanged);
            unzipSync.push_back(measure(RUSAGE_CHILDREN, [&] {
                mustRun(unzipCommand, 1);
                mustRun({"sync"});
            }));
            mustMatch(source, device, keep, "unzip -o; sync");
            prepare(device, keep, source, halfChanged);
            unzip.push_back(measure(RUSAGE_CHILDREN, [&] { mustRun(unzipCommand, 1); }));
            mustMatch(source, device, keep, "unzip -o");
        }
        rows.push_back({volume, source.scenes, halfChanged ? "half changed" : "empty", median(ours),
                        median(unzipSync), median(unzip)});
        printRow(rows.back());
    }
}

// What a child of the memory probe does: "restore" or "refuse" (answers 0 when the archive
// was refused), or "idle" (the process alone, for the baseline).
int childWork(const MemoryProbe::Request& request) {
    const std::string mode = request.mode;
    if (mode == "restore")
        return restore(request.device, request.archive).empty() ? 0 : 1;
    if (mode == "refuse") {
        try {
            previewRestore(request.device, request.archive);
            return 1;
        } catch (const BackupProblem&) {
            return 0;
        }
    }
    return 0;
}

void benchMemory(MemoryProbe& probe, const fs::path& device, const std::vector<Source>& sources,
                 const std::string& hugeArchive) {
    std::printf(
        "\nPeak resident memory (ru_maxrss) of a child forked for each, on the disk "
        "(goal < 64 MB):\n");
    const MemoryProbe::Result idle = probe.run("idle");
    std::printf("  a child that does nothing (the baseline)        %7ld kB\n", idle.maxRssKb);
    for (const Source& source : sources) {
        for (const bool halfChanged : {false, true}) {
            prepare(device, {}, source, halfChanged);
            const MemoryProbe::Result r = probe.run("restore", device.string(), source.ourArchive);
            if (r.exitCode != 0 || !source.matches(device, {})) {
                std::fprintf(stderr, "the restore in a child failed\n");
                std::exit(1);
            }
            std::printf("  restore of %5d scenes onto %-13s       %7ld kB\n", source.scenes,
                        halfChanged ? "half changed" : "empty", r.maxRssKb);
        }
    }

    prepare(device, {}, sources.front(), false);
    std::string refusal;
    std::vector<Cost> refuse;
    for (int i = 0; i < kRuns; ++i) {
        refuse.push_back(
            measure(RUSAGE_SELF, [&] { refusal = restore(device.string(), hugeArchive); }));
    }
    const MemoryProbe::Result r = probe.run("refuse", device.string(), hugeArchive);
    const Cost cost = median(refuse);
    std::printf(
        "\nArchive of %d deflated entries of 8 MiB of zeros, no manifest (%.0f kB, "
        "%.1f GB unpacked):\n  refused in %.2f ms wall, %.2f ms CPU (median of %d; "
        "goal well under 1 s); in a child %s, peak %ld kB (goal < 64 MB)\n  \"%s\"\n",
        kHugeEntries, fs::file_size(hugeArchive) / 1e3,
        kHugeEntries * static_cast<double>(kHugeEntryBytes) / 1e9, cost.wallMs, cost.cpuMs, kRuns,
        r.exitCode == 0 ? "refused" : "NOT refused", r.maxRssKb, refusal.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // As the app does at start (util/local_time_zone.h); a TZ set by the caller stays.
    pinLocalTimeZone();
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (const int n = std::atoi(argv[i]); n > 0)
            counts.push_back(n);
    }
    if (counts.empty())
        counts = kDefaultScenes;
    // Before any thread or large allocation: the namespace, then the memory probe.
    const bool privateNamespace = enterPrivateMountNamespace();
    MemoryProbe probe(childWork);

    const fs::path root =
        fs::temp_directory_path() / ("lanternmoth-restore-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // Printed because it moves the figures: with TZ unset, each time zip reading turns an
    // entry's DOS time into a time_t, the C library looks at /etc/localtime again.
    const char* tz = std::getenv("TZ");
    std::printf(
        "Backup and restore; medians of %d runs (%d on FAT). Restore goal: at most "
        "%.1fx `unzip -o; sync`, wall and CPU. TZ %s%s.\n\n",
        kRuns, kFatRuns, kGoalRatio, tz ? "is " : "unset", tz ? tz : "");

    std::vector<Source> sources;
    for (const int n : counts) {
        sources.push_back(makeSource(root / ("source-" + std::to_string(n)), n, "scene"));
        benchBackup(sources.back(), kRuns);
    }
    std::printf("\n");
    printHeader();

    const fs::path tmpfs = root / "tmpfs";
    std::string tmpfsNote = mountTmpfs(tmpfs);
    if (tmpfsNote.empty() && fileSystemType(tmpfs) != kTmpfsMagic)
        tmpfsNote = "skipped: the tmpfs mount did not appear";
    if (tmpfsNote.empty()) {
        const std::set<std::string> keep = entriesOf(tmpfs / "LANTERNMOTH");
        for (const Source& source : sources)
            benchRestore(privateNamespace ? "tmpfs" : "tmpfs (*)", tmpfs / "LANTERNMOTH", keep,
                         source, kRuns);
    } else {
        std::printf("tmpfs     %s\n", tmpfsNote.c_str());
    }

    const fs::path disk = root / "disk" / "LANTERNMOTH";
    const std::set<std::string> diskKeep = entriesOf(disk);
    for (const Source& source : sources)
        benchRestore("disk", disk, diskKeep, source, kRuns);

    FatVolume fat(root / "fat.img", root / "fat" / "LANTERNMOTH");
    if (const std::string note = fat.mount(); note.empty()) {
        const std::set<std::string> keep = entriesOf(root / "fat" / "LANTERNMOTH");
        for (const int n : kFatScenes) {
            const Source source = makeSource(root / ("fat-source-" + std::to_string(n)), n, "s");
            writeDeviceBackup(source.device.string(), source.ourArchive,
                              {"bench", backupTimeNow()});
            zipUp(source);
            benchRestore("FAT12 2MB", root / "fat" / "LANTERNMOTH", keep, source, kFatRuns);
        }
        std::printf("FAT12 image after all runs: %s\n", fat.unmountAndCheck().c_str());
    } else {
        std::printf("FAT12     %s\n", note.c_str());
    }
    if (!privateNamespace && tmpfsNote.empty())
        std::printf("(*) mounted under /tmp outside a private mount namespace\n");

    const std::string hugeArchive = (root / "huge-entries.zip").string();
    writeHugeEntryArchive(hugeArchive);
    benchMemory(probe, disk, sources, hugeArchive);

    std::printf("\n");
    printHeader();
    for (const Row& r : rows)
        printRow(r);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the benchmark process (all runs): %ld kB\n", usage.ru_maxrss);
    if (tmpfsNote.empty())
        ::umount2(tmpfs.c_str(), MNT_DETACH);
    fs::remove_all(root);
    return 0;
}
