// Kill soak, by hand (as root for the FAT volume):
//   build/bench/bench/bench_kill_soak [kills on tmpfs, default 1000] [kills on FAT, default 300]
// A child saving the playlist, then one rewriting a scene, is killed with SIGKILL at random
// moments, on a tmpfs and on a 2 MB FAT12 volume like the gadget's (mounted with fusefat,
// when it and mkfs.fat are installed: apt-get install fusefat dosfstools). Goals: 0 torn
// files, at most 1 leftover temporary file, the last save succeeds.
#include <sys/statfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kill_soak.h"
#include "util/log.h"

using namespace lanternmoth;
namespace fs = std::filesystem;

namespace {

constexpr long kTmpfsMagic = 0x01021994;
constexpr long kFuseMagic = 0x65735546;

long fileSystemType(const std::string& path) {
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 ? static_cast<long>(info.f_type) : 0;
}

std::string makeTempFolder(const std::string& base) {
    std::string pattern = base + "/lanternmoth-soak-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

constexpr const char* kRow = "%-10s %-8s %5s %7s %6s %9s %4s %14s %12s %9s %11s\n";
constexpr const char* kFigures = "%-10s %-8s %5d %7.0f %6ld %9d %4d %14zu %12d %9s %11zu\n";

// Each writer gets a fresh volume, so one writer's leftovers cannot spoil the other's
// figures.
void soakOn(const char* volume, const std::string& device, soak::Writer writer, int kills) {
    try {
        soak::prepareDevice(device);
        const soak::Figures f = soak::runKillSoak(device, writer, kills, 20261215);
        std::printf(kFigures, volume, soak::writerName(writer), f.kills, f.microsPerSave, f.writes,
                    f.killedMidWrite, f.torn, f.mostLeftovers, f.writerFailures,
                    f.lastSaveOk ? "yes" : "NO", f.leftoversAtEnd);
        if (!f.firstWriterFailure.empty())
            std::printf("    first failed save: %s\n", f.firstWriterFailure.c_str());
        if (!f.lastSaveOk)
            std::printf("    last save: %s\n", f.lastSaveFailure.c_str());
    } catch (const std::exception& e) {
        std::printf("%-10s %-8s failed: %s\n", volume, soak::writerName(writer), e.what());
    }
    std::fflush(stdout);
}

void soakTmpfs(soak::Writer writer, int kills) {
    const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    const std::string folder = makeTempFolder(base);
    const char* volume = fileSystemType(folder) == kTmpfsMagic ? "tmpfs" : "(no tmpfs)";
    soakOn(volume, folder + "/LANTERNMOTH", writer, kills);
    fs::remove_all(folder);
}

bool mounted(const std::string& mountPoint) {
    for (int i = 0; i < 50; ++i) {
        if (fileSystemType(mountPoint) == kFuseMagic)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void soakFat(soak::Writer writer, int kills) {
    if (!run("command -v fusefat") || !run("command -v mkfs.fat") || !fs::exists("/dev/fuse")) {
        std::printf("FAT12      skipped: needs fusefat, mkfs.fat (dosfstools) and /dev/fuse\n");
        return;
    }
    const std::string folder = makeTempFolder(fs::temp_directory_path().string());
    const std::string image = folder + "/lanternmoth.img";
    const std::string device = folder + "/LANTERNMOTH";
    fs::create_directory(device);
    std::ofstream(image).close();
    fs::resize_file(image, 2 * 1024 * 1024);
    if (run("mkfs.fat -F 12 -n LANTERNMOTH " + image) &&
        run("fusefat -o rw+ " + image + " " + device) && mounted(device)) {
        soakOn("FAT12 2MB", device, writer, kills);
        run("fusermount -u " + device);
    } else {
        std::printf("FAT12      skipped: the image could not be made or mounted\n");
    }
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    const int tmpfsKills = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int fatKills = argc > 2 ? std::atoi(argv[2]) : 300;
    log().setSink({});  // failed saves are counted, not printed
    std::printf(
        "A saving child killed with SIGKILL at random moments.\n"
        "Goals: torn 0, most leftovers <= 1, failed saves 0, last save yes.\n\n");
    std::printf(kRow, "volume", "writer", "kills", "us/save", "saves", "mid-write", "torn",
                "most leftovers", "failed saves", "last save", "left at end");
    for (const soak::Writer writer : {soak::Writer::Playlist, soak::Writer::Scene})
        soakTmpfs(writer, tmpfsKills);
    for (const soak::Writer writer : {soak::Writer::Playlist, soak::Writer::Scene})
        soakFat(writer, fatKills);
    return 0;
}
