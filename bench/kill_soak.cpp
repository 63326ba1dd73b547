/*
 * Forks a child that saves numbered versions of one file in a loop, kills it after a random delay
 * and judges what is left on disk. prepareDevice has to run first, because it creates the files
 * the writers replace. Parent and children share one atomic counter, so each child carries on from
 * the count the last one reached, and a pipe brings back the text of a failed save. The content
 * follows from the version number alone, so the check needs no record of which version was being
 * written.
 */
#include "kill_soak.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "bench_timing.h"
#include "content/content_error.h"
#include "content/json_file.h"
#include "content/scene_files.h"
#include "content/temporary_file.h"
#include "content/text_animation_update.h"
#include "editor/scene_order_saving.h"

namespace lanternmoth::soak {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kOrderLength = 300;  // about 4 KB: a write spans a few clusters
constexpr const char* kSceneFile = "soak.json";

// isWhole rebuilds this text from the version it finds in the scene's name, so the result must
// depend on nothing but `version`.
std::string sceneText(long version) {
    return "Text " + std::to_string(version) + " " + std::string(4000, '*');
}

std::string scenePath(const std::string& devicePath) {
    return devicePath + "/animations/" + kSceneFile;
}

std::string targetFolder(const std::string& devicePath, Writer writer) {
    return writer == Writer::Playlist ? devicePath : devicePath + "/animations";
}

// One save of version `version`; the failure's text, or nothing when it succeeded.
std::string save(const std::string& devicePath, Writer writer, long version) {
    const std::string v = std::to_string(version);
    if (writer == Writer::Scene) {
        // isWhole expects the part before the bar as the scene's name and the part after it as the
        // text of the first frame.
        return updateTextAnimationFile(kSceneFile, "Soak " + v + "|" + sceneText(version),
                                       devicePath)
            .failure;
    }
    try {
        // The scene order's own save: entries that stand for no listed file are written
        // under their names, so every entry of the new order reads "scene-<version>".
        updateShowcardOrder(devicePath, SceneOrder(kOrderLength, OrderEntry{"scene-" + v, {}}));
        return {};
    } catch (const ContentError& e) {
        return e.what();
    }
}

// Whether the file holds one whole version, as some save wrote it.
bool isWhole(const std::string& devicePath, Writer writer) {
    // Unparsable JSON, a missing key or a version that is no number throws, and so counts as not
    // whole.
    try {
        if (writer == Writer::Playlist) {
            const Json playlist = readJsonFile(playlistPath(devicePath));
            const Json& order = playlist.at("order");
            if (playlist.at("scenes") != "animations" || playlist.at("brightness") != 0.7 ||
                order.size() != kOrderLength) {
                return false;
            }
            // A mix of two saves, say "scene-41" beside "scene-42", fails here. The size check
            // above ensures there is a first entry.
            for (const Json& entry : order) {
                if (entry != order.front())
                    return false;
            }
            return true;
        }
        const Json scene = readJsonFile(scenePath(devicePath));
        const std::string name = scene.at("name").get<std::string>();
        // For "Soak 12" the space is at index 4, so "12" is parsed. Trailing characters, as in
        // "Soak 12x", also parse as 12, but the rebuilt name below then differs.
        const long version = std::stol(name.substr(name.find(' ') + 1));
        return name == "Soak " + std::to_string(version) &&
               scene.at("frames").at(0).at(0).at(1) == sceneText(version) &&
               scene.at("frames").size() == 2 && scene.at("loop") == true;
    } catch (const std::exception&) {
        return false;
    }
}

std::size_t countLeftovers(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (isTemporaryFileName(entry.path().filename().string()))
            ++count;
    }
    return count;
}

// The child: saves new versions until it is killed. A failed save ends it with its
// failure's text on `report`.
[[noreturn]] void saveUntilKilled(const std::string& devicePath, Writer writer,
                                  std::atomic<long>* writes, int report) {
    for (;;) {
        // The counter rises only after a save returns. If it stands at 41 and the child dies
        // between saving 42 and counting it, the next child writes 42 again.
        const long version = writes->load() + 1;
        const std::string failure = save(devicePath, writer, version);
        // `_exit` skips the exit handlers and buffered output that the fork copied from the
        // parent.
        if (!failure.empty()) {
            [[maybe_unused]] const ssize_t ignored =
                ::write(report, failure.data(), failure.size());
            ::_exit(1);
        }
        writes->fetch_add(1);
    }
}

std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t got;
    // The end of the pipe is reached only once every write end is closed, so the parent must close
    // its own and the child must be gone. A child killed while saving normally leaves an empty
    // text.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

}  // namespace

const char* writerName(Writer writer) {
    return writer == Writer::Playlist ? "playlist" : "scene";
}

void prepareDevice(const std::string& devicePath) {
    fs::create_directories(devicePath + "/animations");
    // The writer only replaces files; the device's files start empty.
    for (const std::string& path : {playlistPath(devicePath), scenePath(devicePath)}) {
        if (!fs::exists(path))
            std::ofstream(path).flush();
    }
    writeJsonFile(playlistPath(devicePath),
                  parseJsonObject(R"({"scenes":"animations","order":[],"brightness":0.7})"));
    Json scene = parseJsonObject(R"({"name":"","frames":[[["text","",[255,0,0]]],[["pause",1]]],
                                     "loop":true})");
    scene["name"] = "Soak 0";
    // Frame 0, element 0 is the "text" entry, and its index 1 holds the string shown.
    scene["frames"][0][0][1] = sceneText(0);
    writeJsonFile(scenePath(devicePath), scene);
    // The empty order written above would fail isWhole, which wants kOrderLength entries, so a
    // kill before the first completed save needs this version in place.
    save(devicePath, Writer::Playlist, 0);
}

Figures runKillSoak(const std::string& devicePath, Writer writer, int kills, unsigned seed) {
    Figures figures;
    long version = 0;
    // Milliseconds become microseconds here. A median of 500 gives delays of up to 20 * 500 + 1000
    // = 11,000 microseconds.
    figures.microsPerSave =
        1000 * bench::medianMs(15, [&] { save(devicePath, writer, ++version); });
    // A child also needs time to start before its first save.
    const double maxDelayMicros = 20 * figures.microsPerSave + 1000;

    // The children count their completed saves in memory shared with this process.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error("cannot share a counter with the children");
    // Built before the first fork so that every child inherits the same mapping. An ordinary
    // variable would be copied by the fork, and the parent would go on reading 0.
    auto* writes = new (shared) std::atomic<long>(0);

    // A given seed repeats the delays, though not the exact point of a save each kill hits.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> delay(0, maxDelayMicros);
    const std::string folder = targetFolder(devicePath, writer);
    for (int kill = 0; kill < kills; ++kill) {
        int report[2];
        if (::pipe(report) != 0)
            throw std::runtime_error("cannot make a pipe");
        const pid_t child = ::fork();
        if (child < 0)
            throw std::runtime_error("cannot fork");
        if (child == 0) {
            ::close(report[0]);
            saveUntilKilled(devicePath, writer, writes, report[1]);
        }
        ::close(report[1]);
        std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay(random)));
        ::kill(child, SIGKILL);
        // Reaping comes before the checks so that the child can no longer change the file. One
        // that had already stopped remains a zombie until now, so its pid cannot have been reused
        // for the kill.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string failure = readAll(report[0]);
        ::close(report[0]);

        ++figures.kills;
        // True for a child that left through `_exit` after a failed save, false for one ended by
        // SIGKILL.
        if (WIFEXITED(status)) {
            ++figures.writerFailures;
            if (figures.firstWriterFailure.empty())
                figures.firstWriterFailure = failure;
        }
        if (!isWhole(devicePath, writer))
            ++figures.torn;
        // Nothing is deleted between rounds here, so a temporary file that outlives later saves is
        // counted again.
        const std::size_t leftovers = countLeftovers(folder);
        figures.mostLeftovers = std::max(figures.mostLeftovers, leftovers);
        if (leftovers > 0)
            ++figures.killedMidWrite;
    }
    figures.writes = writes->load();
    ::munmap(shared, sizeof(std::atomic<long>));

    figures.lastSaveFailure = save(devicePath, writer, figures.writes + 1);
    figures.lastSaveOk = figures.lastSaveFailure.empty() && isWhole(devicePath, writer);
    // Counted after the final save, so it shows what remains once a save has run undisturbed.
    figures.leftoversAtEnd = countLeftovers(folder);
    return figures;
}

}  // namespace lanternmoth::soak
