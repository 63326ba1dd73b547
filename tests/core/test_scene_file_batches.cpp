// Many scene files added, copied and removed in one go: the names they get, the playlist
// they leave, and what a kill in the middle of a batch leaves on the device.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/temporary_file.h"
#include "files/offered_scene_files.h"
#include "files/scene_file_actions.h"
#include "scene_fixtures.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::FixtureDevice;
using testing::readFile;
using testing::SceneFiles;
using testing::sorted;
using testing::TempDir;
using Names = std::vector<std::string>;

std::string offeredText(const std::string& name) {
    return R"({"name":"offered )" + name + R"(","frames":[]})";
}

// Every file offered is checked, then the clashes are answered as `choice`, the way the
// device page does it.
AddOutcome addAnswering(const std::string& device, const TempDir& from, const Names& names,
                        NameClash choice) {
    const SceneNamesOnDevice onDevice = sceneFileNamesOnDevice(device);
    std::vector<SceneFileCheck> checks;
    for (const std::string& name : names)
        checks.push_back(checkSceneFile(from / name, onDevice.rules));
    OfferedSceneFiles offered(std::move(checks), onDevice.files, onDevice.rules);
    if (offered.nextQuestion())
        offered.answer(choice, true);
    return addSceneFiles(device, offered.take());
}

// Each offered file clashes with the device, with a file offered before it or with a name
// that "Keep both" gave an earlier one; the numbers go on past every name taken so far.
TEST(SceneFileBatchTest, KeepBothNumbersPastTheDeviceAndTheBatchAlike) {
    const FixtureDevice device(SceneFiles{{"a.json", "{}"}, {"a-2.json", "{}"}, {"b.json", "{}"}});
    TempDir from;
    const Names offered = {"a.json", "a-3.json", "b.json", "a-2.json", "b-2.json", "a.json", "c"};
    for (const std::string& name : offered)
        from.write(name, offeredText(name));
    const AddOutcome outcome = addAnswering(device.path(), from, offered, NameClash::KeepBoth);
    // a.json is a-3.json now, so the offered a-3.json comes after it; b.json's copy takes
    // b-2.json, so the offered b-2.json moves on too.
    EXPECT_EQ(outcome.added,
              (Names{"a-3.json", "a-3-2.json", "b-2.json", "a-2-2.json", "b-2-2.json"}));
    EXPECT_EQ(notAddedMessage(outcome),
              "2 of 7 files were not added: a.json is offered twice; c is not a .json file");
    EXPECT_EQ(readFile(device.scene("a-3.json")), offeredText("a.json"));
    EXPECT_EQ(readFile(device.scene("a-3-2.json")), offeredText("a-3.json"));
    EXPECT_EQ(readFile(device.scene("b-2-2.json")), offeredText("b-2.json"));
    EXPECT_EQ(readFile(device.scene("a.json")), "{}");
}

// The process's soft limit of open files lowered for a while: a batch's group of files, which
// holds a handle per file, is then a quarter of it.
struct OpenFilesLimitedTo {
    explicit OpenFilesLimitedTo(rlim_t files) {
        ::getrlimit(RLIMIT_NOFILE, &before);
        rlimit lowered = before;
        lowered.rlim_cur = std::min(files, before.rlim_cur);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~OpenFilesLimitedTo() { ::setrlimit(RLIMIT_NOFILE, &before); }
    rlimit before{};
};

// More files than one flush of the drive takes (groups of 64 here): each lands whole under
// the name it was given, and nothing of the writes is left beside them.
TEST(SceneFileBatchTest, ABatchLargerThanOneFlushLandsWhole) {
    const OpenFilesLimitedTo limit(256);
    SceneFiles onDevice;
    Names offered;
    TempDir from;
    for (int i = 0; i < 150; ++i) {
        const std::string name = "s" + std::to_string(i) + ".json";
        if (i % 3 == 0)
            onDevice.push_back({name, "{}"});
        offered.push_back(name);
        from.write(name, offeredText(name) + std::string(static_cast<std::size_t>(i) * 40, ' '));
    }
    const FixtureDevice device(onDevice);
    for (const NameClash choice : {NameClash::KeepBoth, NameClash::Replace}) {
        const AddOutcome outcome = addAnswering(device.path(), from, offered, choice);
        ASSERT_EQ(outcome.added.size(), offered.size());
        EXPECT_TRUE(outcome.notAdded.empty());
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const bool clashed = i % 3 == 0 || choice == NameClash::Replace;
            const std::string expected =
                clashed && choice == NameClash::KeepBoth
                    ? "s" + std::to_string(i) + "-2.json"
                    : offered[i];
            EXPECT_EQ(outcome.added[i], expected);
            EXPECT_EQ(readFile(device.scene(expected)), readFile(from / offered[i]));
        }
    }
    EXPECT_EQ(sceneFileNamesOnDevice(device.path()).files.size(), 200u);
    EXPECT_EQ(removeLeftoverTemporaryFiles(device.dir / "animations"), 0u);
}

// Handles of the process's own (another device's batch, the window's) take most of a low
// limit of open files, fewer than a group of files would hold: each group then ends where the
// handles run out and every file still lands, new ones and replaced ones alike.
TEST(SceneFileBatchTest, ABatchFitsItsGroupsToTheHandlesLeft) {
    const OpenFilesLimitedTo limit(64);
    std::vector<int> held;
    for (int fd = ::dup(0); fd >= 0 && fd < 64 - 16; fd = ::dup(0))
        held.push_back(fd);
    const struct Close {
        std::vector<int>& fds;
        ~Close() {
            for (const int fd : fds)
                ::close(fd);
        }
    } close{held};
    TempDir from;
    Names offered;
    for (int i = 0; i < 100; ++i) {
        offered.push_back("h" + std::to_string(i) + ".json");
        from.write(offered.back(), offeredText(offered.back()));
    }
    const FixtureDevice device(SceneFiles{{"h0.json", "{}"}});
    for (const NameClash choice : {NameClash::KeepBoth, NameClash::Replace}) {
        const AddOutcome outcome = addAnswering(device.path(), from, offered, choice);
        EXPECT_EQ(notAddedMessage(outcome), "");
        EXPECT_EQ(outcome.added.size(), offered.size());
    }
    EXPECT_EQ(readFile(device.scene("h0.json")), offeredText("h0.json"));
    EXPECT_EQ(readFile(device.scene("h99.json")), offeredText("h99.json"));
    EXPECT_EQ(removeLeftoverTemporaryFiles(device.dir / "animations"), 0u);
}

// The drive fills up after the batch was measured (another program writes to it): each file
// that no longer fits says so in the system's words, and no part of it is left.
TEST(SceneFileBatchTest, AFileThatNoLongerFitsSaysTheDriveIsFull) {
    const FixtureDevice device(SceneFiles{});
    TempDir from;
    from.write("full.json", offeredText("full.json"));
    const SceneNamesOnDevice onDevice = sceneFileNamesOnDevice(device.path());
    std::vector<SceneFileToAdd> files{{checkSceneFile(from / "full.json", onDevice.rules), {}}};
    FileReplaceSteps steps;
    int measured = 0;  // the batch's own measure finds room, the later ones none
    steps.room = [&measured](const char*) {
        return FileReplaceSteps::Room{++measured == 1 ? 1u << 20 : 0u, 4096};
    };
    const AddOutcome outcome = addSceneFiles(device.path(), files, steps);
    EXPECT_EQ(notAddedMessage(outcome),
              "1 of 1 file was not added: full.json could not be written (No space left on "
              "device: 4.0 KB needed, 0.0 B free)");
    EXPECT_EQ(testing::listFolder(device.dir / "animations"), "");
}

TEST(SceneFileBatchTest, CopiesInOneGoAreNumberedAsOneAfterAnother) {
    const FixtureDevice device(SceneFiles{
        {"a.json", R"({"name":"A"})"}, {"a-copy.json", "{}"}, {"b.json", R"({"frames":[]})"}});
    EXPECT_EQ(duplicateSceneFiles(device.path(), {"a.json", "b.json", "a.json"}),
              (Names{"a-copy-2.json", "b-copy.json", "a-copy-3.json"}));
    EXPECT_EQ(readFile(device.scene("a-copy-3.json")), R"j({"name":"A (copy)"})j");
    EXPECT_EQ(parseJsonObject(readFile(device.scene("b-copy.json"))),
              Json::parse(R"j({"frames":[],"name":"b (copy)"})j"));
    // Only the name changes: the layout, line ends and number spellings stay the original's.
    device.dir.write("animations/c.json", "{\r\n\t\"speed\": 1.50,\r\n\t\"name\" : \"C\"\r\n}\r\n");
    EXPECT_EQ(duplicateSceneFiles(device.path(), {"c.json"}), (Names{"c-copy.json"}));
    EXPECT_EQ(readFile(device.scene("c-copy.json")),
              "{\r\n\t\"speed\": 1.50,\r\n\t\"name\" : \"C (copy)\"\r\n}\r\n");
    // A file that cannot be copied stops the batch; the copies before it are made.
    EXPECT_THROW(duplicateSceneFiles(device.path(), {"b.json", "gone.json", "a.json"}),
                 ContentError);
    EXPECT_EQ(sorted(sceneFileNamesOnDevice(device.path()).files),
              (Names{"a-copy-2.json", "a-copy-3.json", "a-copy.json", "a.json", "b-copy-2.json",
                     "b-copy.json", "b.json", "c-copy.json", "c.json"}));
}

// A name in the scenes folder that is no scene file of its listing (a folder, a link leading
// off the device) is still taken: "Keep both" and a copy number past it instead of failing
// with "File exists", and what bears the name stays as it was.
TEST(SceneFileBatchTest, KeepBothAndCopiesNumberPastNamesTakenByWhatIsNoSceneFile) {
    const FixtureDevice device(SceneFiles{{"a.json", R"({"name":"A"})"}});
    TempDir elsewhere;
    const std::string outside = elsewhere.write("outside.json", "outside");
    device.dir.makeDir("animations/a-2.json");
    device.dir.link(outside, "animations/a-3.json");
    device.dir.makeDir("animations/a-copy.json");
    TempDir from;
    from.write("a.json", offeredText("a.json"));
    const AddOutcome outcome = addAnswering(device.path(), from, {"a.json"}, NameClash::KeepBoth);
    EXPECT_EQ(notAddedMessage(outcome), "");
    EXPECT_EQ(outcome.added, (Names{"a-4.json"}));
    EXPECT_EQ(readFile(device.scene("a-4.json")), offeredText("a.json"));
    EXPECT_EQ(duplicateSceneFiles(device.path(), {"a.json"}), (Names{"a-copy-2.json"}));
    EXPECT_EQ(readFile(device.scene("a-copy-2.json")), R"j({"name":"A (copy)"})j");
    EXPECT_TRUE(fs::is_directory(device.scene("a-2.json")));
    EXPECT_TRUE(fs::is_symlink(device.scene("a-3.json")));
    EXPECT_TRUE(fs::is_directory(device.scene("a-copy.json")));
    EXPECT_EQ(readFile(outside), "outside");
}

// The playlist is written once without the entries of every file that goes; a file whose
// removal fails keeps its entries, and one that is not there is named.
TEST(SceneFileBatchTest, ADeletionOfManyWritesThePlaylistOnceAndKeepsWhatStays) {
    const FixtureDevice device(
        SceneFiles{{"a.json", "{}"}, {"b.json", "{}"}, {"c.json", "{}"}, {"d.json", "{}"}});
    const std::string playlist = device.dir / "showcard.json";
    device.dir.write("showcard.json",
                     R"({"scenes":"animations","order":["a","b","c","d","b"],"x":1})");
    const std::vector<std::string> failures = deleteSceneFiles(
        device.path(), {"a.json", "b.json", "gone.json", "c.json"}, FileReplaceSteps::system(),
        [](const char* path) {
            if (std::string_view(path).ends_with("/b.json")) {
                errno = EROFS;
                return -1;
            }
            return ::unlink(path);
        });
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], "");
    EXPECT_NE(failures[1].find("b.json: Read-only file system"), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("gone.json: No such file or directory"), std::string::npos)
        << failures[2];
    EXPECT_EQ(failures[3], "");
    EXPECT_EQ(sorted(sceneFileNamesOnDevice(device.path()).files), (Names{"b.json", "d.json"}));
    EXPECT_EQ(parseJsonObject(readFile(playlist)),
              Json::parse(R"({"scenes":"animations","order":["b","d","b"],"x":1})"));
}

// The offered file a file of the device was added from: "k7-3.json" from "k7.json".
std::string offeredNameOf(const std::string& name) {
    return name.substr(0, name.find_first_of("-.")) + ".json";
}

std::size_t leftoversIn(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += isTemporaryFileName(entry.path().filename().string()) ? 1 : 0;
    return count;
}

// A child adds a batch of files over and over and is killed at random moments: the device
// then holds only whole files, each one of the offered ones, and the next add works and clears
// what the killed one left. "Keep both" makes new files each time, written unnamed where the
// file system can (a kill leaves nothing of them); "Replace" writes over the files through
// temporary files, which a kill may leave for the next add to sweep.
TEST(SceneFileBatchTest, AKillInTheMiddleOfABatchLeavesWholeFilesAndTheNextAddWorks) {
    for (const NameClash choice : {NameClash::KeepBoth, NameClash::Replace}) {
        const bool keepBoth = choice == NameClash::KeepBoth;
        SCOPED_TRACE(keepBoth ? "keep both" : "replace");
        TempDir dir;
        const std::string device = dir.makeDir("LANTERNMOTH");
        // A tmpfs where the machine lets us mount one, as the kill soak does: a flush of the
        // machine's own disk waits for every other program's writes, and a child killed in it
        // lingers until that ends. The promise holds on any file system.
        const bool onTmpfs = ::mount("tmpfs", device.c_str(), "tmpfs", 0, "size=16m") == 0;
        RecordProperty("volume", onTmpfs ? "tmpfs" : "temporary folder");
        const struct Unmount {
            const std::string& path;
            bool mounted;
            ~Unmount() {
                if (mounted)
                    ::umount2(path.c_str(), MNT_DETACH);
            }
        } unmount{device, onTmpfs};
        dir.write("LANTERNMOTH/showcard.json", R"({"scenes":"animations","order":[]})");
        const std::string scenes = dir.makeDir("LANTERNMOTH/animations");
        TempDir from;
        Names offered;
        for (int i = 0; i < 40; ++i) {
            offered.push_back("k" + std::to_string(i) + ".json");
            from.write(offered.back(), offeredText(offered.back()) + std::string(4000, ' '));
        }
        const auto start = std::chrono::steady_clock::now();
        addAnswering(device, from, offered, choice);
        const double addMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        std::mt19937 random(7);
        // Within the first two batches a child makes: past its start, mostly mid-batch.
        std::uniform_real_distribution<double> delay(0, 1.5 * addMicros + 1000);
        std::size_t mostLeftovers = 0;
        for (int kill = 0; kill < 20; ++kill) {
            // Back to the first batch's files, so that the folder does not grow kill by kill;
            // what the last kill left of its temporary files stays for the next add to sweep.
            for (const std::string& name : sceneFileNamesOnDevice(device).files) {
                if (std::find(offered.begin(), offered.end(), name) == offered.end())
                    fs::remove(scenes + "/" + name);
            }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (;;) {
                    try {
                        if (addAnswering(device, from, offered, choice).added.size() !=
                            offered.size())
                            ::_exit(1);
                    } catch (...) {
                        ::_exit(1);
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << "the child's add failed";
            for (const std::string& name : sceneFileNamesOnDevice(device).files) {
                ASSERT_EQ(readFile(scenes + "/" + name), readFile(from / offeredNameOf(name)))
                    << name;
            }
            mostLeftovers = std::max(mostLeftovers, leftoversIn(scenes));
        }
        RecordProperty(keepBoth ? "most temporary files left by a kill (keep both)"
                                : "most temporary files left by a kill (replace)",
                       static_cast<int>(mostLeftovers));
        if (keepBoth && onTmpfs)
            EXPECT_EQ(mostLeftovers, 0u);
        const std::size_t before = sceneFileNamesOnDevice(device).files.size();
        EXPECT_EQ(addAnswering(device, from, offered, choice).added.size(), offered.size());
        EXPECT_EQ(sceneFileNamesOnDevice(device).files.size(),
                  before + (keepBoth ? offered.size() : 0));
        EXPECT_EQ(leftoversIn(scenes), 0u);
    }
}

}  // namespace
}  // namespace lanternmoth
