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

void soakBothWriters(const char* volume, const std::string& device, int kills) {
    for (const soak::Writer writer : {soak::Writer::Playlist, soak::Writer::Scene}) {
        soak::prepareDevice(device);
        const soak::Figures f = soak::runKillSoak(device, writer, kills, 20261215);
        std::printf("%-11s %-8s %6d %9.0f %8ld %10d %5d %15zu %15d  %s\n", volume,
                    soak::writerName(writer), f.kills, f.microsPerSave, f.writes, f.killedMidWrite,
                    f.torn, f.mostLeftovers, f.writerFailures, f.lastSaveOk ? "yes" : "NO");
        if (!f.firstWriterFailure.empty())
            std::printf("    first failed save: %s\n", f.firstWriterFailure.c_str());
        if (!f.lastSaveOk)
            std::printf("    last save: %s\n", f.lastSaveFailure.c_str());
        std::fflush(stdout);
    }
}

void soakTmpfs(int kills) {
    const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    const std::string folder = makeTempFolder(base);
    const std::string device = folder + "/LANTERNMOTH";
    const char* volume = fileSystemType(folder) == kTmpfsMagic ? "tmpfs" : "(not tmpfs)";
    soakBothWriters(volume, device, kills);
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

void soakFat(int kills) {
    if (!run("command -v fusefat") || !run("command -v mkfs.fat") || !fs::exists("/dev/fuse")) {
        std::printf("FAT12       skipped: needs fusefat, mkfs.fat (dosfstools) and /dev/fuse\n");
        return;
    }
    const std::string folder = makeTempFolder(fs::temp_directory_path().string());
    const std::string image = folder + "/lanternmoth.img";
    const std::string device = folder + "/LANTERNMOTH";
    fs::create_directory(device);
    std::ofstream(image).close();
    fs::resize_file(image, 2 * 1024 * 1024);
    if (!run("mkfs.fat -F 12 -n LANTERNMOTH " + image) ||
        !run("fusefat -o rw+ " + image + " " + device) || !mounted(device)) {
        std::printf("FAT12       skipped: the image could not be made or mounted\n");
        fs::remove_all(folder);
        return;
    }
    soakBothWriters("FAT12 2 MB", device, kills);
    run("fusermount -u " + device);
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    const int tmpfsKills = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int fatKills = argc > 2 ? std::atoi(argv[2]) : 300;
    std::printf(
        "Writer killed with SIGKILL at random moments. Goals: torn 0, most leftovers <= 1, "
        "last save yes.\n\n");
    std::printf("%-11s %-8s %6s %9s %8s %10s %5s %15s %15s  %s\n", "volume", "writer", "kills",
                "us/save", "saves", "mid-write", "torn", "most leftovers", "failed writers",
                "last save");
    soakTmpfs(tmpfsKills);
    soakFat(fatKills);
    return 0;
}
