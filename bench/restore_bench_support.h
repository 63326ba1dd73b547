// What the backup and restore benchmark needs around the code it measures: costs and their
// medians, commands run without a shell, the volumes restored onto (a tmpfs of the
// benchmark's own, a FAT12 image mounted through fusefat), a small helper process that
// forks the children whose peak memory is measured, and an archive of huge entries.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lanternmoth::bench::restore {

namespace fs = std::filesystem;

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;  // user + system
};

// User and system time of this process (RUSAGE_SELF) or of its waited-for children.
inline double cpuMsOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The cost of `run`: its CPU time in this process, or in the children it waits for.
template <typename F>
Cost measure(int who, F&& run) {
    const double cpuBefore = cpuMsOf(who);
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            cpuMsOf(who) - cpuBefore};
}

// Wall and CPU medians, each of its own.
inline Cost median(const std::vector<Cost>& costs) {
    std::vector<double> wall, cpu;
    for (const Cost& c : costs) {
        wall.push_back(c.wallMs);
        cpu.push_back(c.cpuMs);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// Runs the command (found on PATH, no shell) with its output thrown away; its exit code, or
// -1 when it could not run or was killed.
inline int commandExitCode(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)
               ? WEXITSTATUS(status)
               : -1;
}

// Whether the command exited 0.
inline bool runCommand(const std::vector<std::string>& args) {
    return commandExitCode(args) == 0;
}

// As commandExitCode; an exit code above `worstAccepted` ends the benchmark.
inline void mustRun(const std::vector<std::string>& args, int worstAccepted = 0) {
    if (const int code = commandExitCode(args); code < 0 || code > worstAccepted) {
        std::string line;
        for (const std::string& arg : args)
            line += arg + " ";
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        std::exit(1);
    }
}

inline bool onPath(const std::string& command) {
    return runCommand({"sh", "-c", "command -v " + command});
}

inline long fileSystemType(const std::string& path) {
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 ? static_cast<long>(info.f_type) : 0;
}

inline constexpr long kTmpfsMagic = 0x01021994;
inline constexpr long kFuseMagic = 0x65735546;

// Moves this process into a mount namespace of its own (as root), so that a tmpfs it mounts
// is seen by it and its children only and goes with them. Must run before any thread starts.
inline bool enterPrivateMountNamespace() {
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs mounted at `folder` (created); the reason it is not when it cannot be.
inline std::string mountTmpfs(const fs::path& folder) {
    if (::geteuid() != 0)
        return "skipped: mounting a tmpfs needs root";
    fs::create_directories(folder);
    if (::mount("lanternmoth-bench", folder.c_str(), "tmpfs", 0, "size=2g,mode=0755") != 0)
        return std::string("skipped: cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

// A 2 MB FAT12 image like the gadget's, mounted through fusefat at `mountPoint`.
class FatVolume {
public:
    FatVolume(fs::path image, fs::path mountPoint)
        : _image(std::move(image)), _mountPoint(std::move(mountPoint)) {}
    ~FatVolume() { unmount(); }

    // Empty when mounted; else why not.
    std::string mount() {
        if (!onPath("fusefat") || !onPath("mkfs.fat") || !fs::exists("/dev/fuse"))
            return "skipped: needs fusefat, mkfs.fat and /dev/fuse "
                   "(apt-get install fusefat dosfstools)";
        fs::create_directories(_mountPoint);
        std::ofstream(_image).close();
        fs::resize_file(_image, 2 * 1024 * 1024);
        if (!runCommand({"mkfs.fat", "-F", "12", "-n", "LANTERNMOTH", _image.string()}))
            return "skipped: mkfs.fat failed";
        if (!runCommand({"fusefat", "-o", "rw+", _image.string(), _mountPoint.string()}))
            return "skipped: fusefat could not mount the image";
        for (int i = 0; i < 50 && fileSystemType(_mountPoint) != kFuseMagic; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fileSystemType(_mountPoint) != kFuseMagic)
            return "skipped: the fusefat mount did not appear";
        _mounted = true;
        // A benchmark that stops on a failure still unmounts (fusefat would stay behind).
        static std::string mountedAt;
        mountedAt = _mountPoint.string();
        static const bool registered = [] {
            return std::atexit([] { runCommand({"fusermount", "-u", mountedAt}); }) == 0;
        }();
        (void)registered;
        return {};
    }
    // Unmounts, then answers fsck.fat's verdict on the image ("clean" or its complaints).
    std::string unmountAndCheck() {
        unmount();
        const std::string report = _image.string() + ".fsck";
        const bool clean = runCommand(
            {"sh", "-c", "fsck.fat -n '" + _image.string() + "' > '" + report + "' 2>&1"});
        std::ifstream in(report);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool complaints = text.find("Leaving filesystem unchanged") != std::string::npos;
        return clean && !complaints ? "clean" : "NOT clean:\n" + text;
    }

private:
    void unmount() {
        if (_mounted)
            runCommand({"fusermount", "-u", _mountPoint.string()});
        _mounted = false;
    }
    fs::path _image;
    fs::path _mountPoint;
    bool _mounted = false;
};

// A child's peak resident memory is measured as its ru_maxrss. Linux keeps that figure across
// fork and exec, so a child of the benchmark process itself would report at least the
// benchmark's own peak. The probe is forked at the very start, while the process is still
// small, and forks each measured child from there.
class MemoryProbe {
public:
    struct Request {
        char mode[16];
        char device[1024];
        char archive[1024];
    };
    struct Result {
        int exitCode = -1;
        long maxRssKb = 0;
        double wallMs = 0;
    };
    // `work` runs in each child; its answer is the child's exit code.
    explicit MemoryProbe(std::function<int(const Request&)> work) {
        int requests[2], results[2];
        // Close-on-exec: a daemon the benchmark starts (fusefat) must not keep the probe's
        // requests open after the benchmark ends.
        if (::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(results, O_CLOEXEC) != 0)
            std::exit(1);
        std::fflush(nullptr);
        _pid = ::fork();
        if (_pid == 0) {
            ::close(requests[1]);
            ::close(results[0]);
            serve(requests[0], results[1], work);
        }
        ::close(requests[0]);
        ::close(results[1]);
        _requests = requests[1];
        _results = results[0];
    }
    ~MemoryProbe() {
        ::close(_requests);  // the probe ends when its requests end
        ::close(_results);
        ::waitpid(_pid, nullptr, 0);
    }
    Result run(const std::string& mode, const std::string& device = {},
               const std::string& archive = {}) {
        Request request{};
        std::snprintf(request.mode, sizeof request.mode, "%s", mode.c_str());
        std::snprintf(request.device, sizeof request.device, "%s", device.c_str());
        std::snprintf(request.archive, sizeof request.archive, "%s", archive.c_str());
        Result result;
        if (::write(_requests, &request, sizeof request) != sizeof request ||
            ::read(_results, &result, sizeof result) != sizeof result)
            std::exit(1);
        return result;
    }

private:
    [[noreturn]] static void serve(int requests, int results,
                                   const std::function<int(const Request&)>& work) {
        Request request{};
        while (::read(requests, &request, sizeof request) == sizeof request) {
            const auto start = std::chrono::steady_clock::now();
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(work(request));
            int status = 0;
            rusage usage{};
            ::wait4(child, &status, 0, &usage);
            Result result;
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            result.maxRssKb = usage.ru_maxrss;
            result.wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            if (::write(results, &result, sizeof result) != sizeof result)
                break;
        }
        ::_exit(0);
    }
    pid_t _pid = -1;
    int _requests = -1;
    int _results = -1;
};

inline constexpr int kHugeEntries = 300;
inline constexpr std::size_t kHugeEntryBytes = 8u * 1024 * 1024;

// An archive of kHugeEntries entries of kHugeEntryBytes of zeros each, deflated (about 8 kB
// each), under scene-like names and without a manifest.
inline void writeHugeEntryArchive(const std::string& path) {
    archive* writer = archive_write_new();
    if (archive_write_set_format_zip(writer) != ARCHIVE_OK ||
        archive_write_set_options(writer, "zip:compression=deflate") != ARCHIVE_OK ||
        archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), archive_error_string(writer));
        std::exit(1);
    }
    const std::string zeros(64 * 1024, '\0');
    archive_entry* entry = archive_entry_new();
    for (int i = 0; i < kHugeEntries; ++i) {
        archive_entry_clear(entry);
        archive_entry_set_pathname(entry,
                                   ("animations/huge" + std::to_string(i) + ".json").c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(kHugeEntryBytes));
        if (archive_write_header(writer, entry) != ARCHIVE_OK)
            std::exit(1);
        for (std::size_t done = 0; done < kHugeEntryBytes; done += zeros.size()) {
            if (archive_write_data(writer, zeros.data(), zeros.size()) !=
                static_cast<la_ssize_t>(zeros.size()))
                std::exit(1);
        }
    }
    archive_entry_free(entry);
    archive_write_close(writer);
    archive_write_free(writer);
}

}  // namespace lanternmoth::bench::restore
