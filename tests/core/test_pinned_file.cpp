// The writer pinned to a device's open folders: what it reads, replaces, makes and removes
// for each kind of entry, one file at a time and in a batch, names that are no entry of the
// folder, the longest names, the permissions of new files, and every operation of the app
// refusing a target that is a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "content/content_error.h"
#include "content/pinned_batch.h"
#include "content/pinned_file.h"
#include "content/temporary_file.h"
#include "content/unnamed_file.h"
#include "content/text_animation_update.h"
#include "editor/scene_order_saving.h"
#include "fake_device.h"
#include "files/scene_file_actions.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::readFile;
using testing::TempDir;

// Every entry below `folder` with its content, a link as where it leads (not followed).
std::map<std::string, std::string> folderState(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = entry.path().string().substr(folder.size() + 1);
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        entries[relative] = S_ISLNK(info.st_mode) ? "-> " + fs::read_symlink(entry.path()).string()
                            : S_ISDIR(info.st_mode) ? "(folder)"
                            : S_ISREG(info.st_mode) ? readFile(entry.path())
                                                    : "(other)";
    }
    return entries;
}

constexpr const char* kDone = "";  // the step succeeds

// A batch of one: its failure thrown, as the single writers throw theirs.
void throwFailureOf(const std::vector<std::string>& failures) {
    if (!failures.front().empty())
        throw ContentError(failures.front());
}

// One entry "target" of a device's root folder, of each kind, and what each step of the
// writer makes of it: a part of its failure, or kDone.
struct KindCase {
    const char* kind;
    std::function<void(const TempDir& dir)> make;  // makes device/target
    const char* read;
    const char* replace;
    const char* create;
    const char* remove;
};

TEST(PinnedFileTest, EachKindOfEntryIsReadWrittenOrRefused) {
    constexpr const char* missing = "No such file or directory";
    constexpr const char* exists = "File exists";
    const KindCase cases[] = {
        {"a regular file", [](const TempDir& d) { d.write("device/target", "old"); }, kDone, kDone,
         exists, kDone},
        {"a link to a file beside it",
         [](const TempDir& d) {
             d.write("device/real", "old");
             d.link("real", "device/target");
         },
         missing, missing, exists, missing},
        {"a link off the device",
         [](const TempDir& d) { d.link(d / "outside/users-own", "device/target"); }, missing,
         missing, exists, missing},
        {"a dangling link", [](const TempDir& d) { d.link("nowhere", "device/target"); }, missing,
         missing, exists, missing},
        {"a folder", [](const TempDir& d) { d.makeDir("device/target"); }, "Is a directory",
         "Is a directory", exists, "Is a directory"},
        {"a pipe",
         [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "device/target").c_str(), 0644), 0); },
         "not a regular file", "not a regular file", exists, "not a regular file"},
        {"nothing", [](const TempDir&) {}, missing, missing, kDone, missing},
    };
    for (const KindCase& c : cases) {
        const struct {
            const char* step;
            const char* expected;
            void (*run)(const PinnedFolder& folder);
            const char* left;  // the target's content after success; null: no target
        } steps[] = {
            {"read", c.read,
             [](const PinnedFolder& f) { EXPECT_EQ(readPinnedFile(f, "target"), "old"); }, "old"},
            {"replace", c.replace,
             [](const PinnedFolder& f) { replacePinnedFile(f, "target", "new"); }, "new"},
            {"create", c.create,
             [](const PinnedFolder& f) { createPinnedFile(f, "target", "new"); }, "new"},
            {"remove", c.remove, [](const PinnedFolder& f) { removePinnedFile(f, "target"); },
             nullptr},
            // A batch's new file is written without a name and linked in where the file system
            // can: it meets the same refusals.
            {"replace in a batch", c.replace,
             [](const PinnedFolder& f) {
                 throwFailureOf(writePinnedFiles(f, {{"target", "new", true}}));
             },
             "new"},
            {"create in a batch", c.create,
             [](const PinnedFolder& f) {
                 throwFailureOf(writePinnedFiles(f, {{"target", "new", false}}));
             },
             "new"},
            {"remove in a batch", c.remove,
             [](const PinnedFolder& f) { throwFailureOf(removePinnedFiles(f, {"target"})); },
             nullptr},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(c.kind) + ": " + step.step);
            TempDir dir;
            dir.makeDir("device");
            dir.write("outside/users-own", "user's");
            c.make(dir);
            const auto before = folderState(dir.path());
            const DeviceRoot root(dir / "device");
            const std::string failure = failureOf([&] { step.run(PinnedFolder(root)); });
            auto expected = before;
            if (*step.expected == '\0') {
                EXPECT_EQ(failure, "no failure");
                if (step.left)
                    expected["device/target"] = step.left;
                else
                    expected.erase("device/target");
            } else {
                EXPECT_NE(failure.find(step.expected), std::string::npos) << failure;
            }
            EXPECT_EQ(folderState(dir.path()), expected);  // no leftover, nothing followed
        }
    }
}

// A name that is no single entry of the folder would lead into another folder.
TEST(PinnedFileTest, NamesThatAreNoEntryOfTheFolderAreRefused) {
    TempDir dir;
    dir.write("device/animations/a.json", "old");
    const auto before = folderState(dir.path());
    const DeviceRoot root(dir / "device");
    const PinnedFolder folder(root);
    using namespace std::string_literals;
    for (const std::string& name :
         {""s, "."s, ".."s, "animations/a.json"s, "../device/x"s, "a.json\0x"s}) {
        SCOPED_TRACE(name);
        for (const std::string& failure :
             {failureOf([&] { readPinnedFile(folder, name); }),
              failureOf([&] { replacePinnedFile(folder, name, "new"); }),
              failureOf([&] { createPinnedFile(folder, name, "new"); }),
              failureOf([&] { removePinnedFile(folder, name); })}) {
            EXPECT_NE(failure.find("Invalid argument"), std::string::npos) << failure;
        }
        EXPECT_FALSE(isPinnedRegularFile(folder, name));
    }
    EXPECT_EQ(folderState(dir.path()), before);
}

// A target with the longest name a folder allows still has a temporary file beside it: its
// name is cut short and still known for one, so a leftover of it is swept.
TEST(PinnedFileTest, TheLongestNamesCanBeWritten) {
    TempDir dir;
    const std::string name = std::string(250, 'n') + ".json";
    dir.write("device/" + name, "old");
    const DeviceRoot root(dir / "device");
    const PinnedFolder folder(root);
    std::string temporary;
    FileReplaceSteps steps = FileReplaceSteps::system();
    steps.rename = [&](const char* from, const char* to) {
        temporary = fs::path(from).filename().string();
        return FileReplaceSteps::system().rename(from, to);
    };
    replacePinnedFile(folder, name, "new", steps);
    EXPECT_EQ(readFile(dir / ("device/" + name)), "new");
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_TRUE(isTemporaryFileName(temporary)) << temporary;
    createPinnedFile(folder, std::string(255, 'm'), "made");
    EXPECT_EQ(readFile(dir / ("device/" + std::string(255, 'm'))), "made");
    EXPECT_EQ(testing::listFolder(dir / "device"), std::string(255, 'm') + " " + name);
}

// A new file has the usual permissions whatever the umask, one file at a time and in a batch
// (where the first file tells whether the umask takes anything from them).
TEST(PinnedFileTest, NewFilesGetTheUsualPermissionsWhateverTheUmask) {
    for (const mode_t mask : {022, 077, 0}) {
        SCOPED_TRACE(mask);
        TempDir dir;
        dir.makeDir("device");
        const DeviceRoot root(dir / "device");
        const PinnedFolder folder(root);
        const mode_t before = ::umask(mask);
        createPinnedFile(folder, "one.json", "1");
        const std::vector<std::string> failures =
            writePinnedFiles(folder, {{"two.json", "2"}, {"three.json", "3"}});
        ::umask(before);
        EXPECT_EQ(failures, (std::vector<std::string>{"", ""}));
        for (const char* name : {"one.json", "two.json", "three.json"}) {
            struct stat info {};
            ASSERT_EQ(::stat((dir / (std::string("device/") + name)).c_str(), &info), 0) << name;
            EXPECT_EQ(info.st_mode & 07777, 0644u) << name;
        }
    }
}

// A file written before it has a name can only be used where the process can name it
// afterwards: the way is chosen once, before any such file is written, and where there is none
// the batch writes named temporary files instead of failing every file at its link.
TEST(PinnedFileTest, AnUnnamedFileIsMadeOnlyWhereItCanBeNamed) {
    const struct {
        int byHandle, throughProc;
        UnnamedLinkWay way;
    } cases[] = {
        {0, ENOENT, UnnamedLinkWay::ByHandle},     // a kernel that lets the opener link it
        {ENOENT, 0, UnnamedLinkWay::ThroughProc},  // an older one, with /proc
        {ENOENT, ENOENT, UnnamedLinkWay::None},    // an older one without /proc
        {EPERM, EACCES, UnnamedLinkWay::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseUnnamedLinkWay([&] { return c.byHandle; }, [&] { return c.throughProc; }),
                  c.way);
    }

    // This machine's own answer: learned without leaving a name in the folder.
    TempDir dir;
    dir.makeDir("device");
    const DeviceRoot root(dir / "device");
    const PinnedFolder folder(root);
    std::optional<UnnamedFile> file = UnnamedFile::makeIn(folder.fd(), 0644, "probe");
    if (!file)
        GTEST_SKIP() << "this file system makes no unnamed files";
    EXPECT_NE(unnamedLinkWay(), UnnamedLinkWay::Unknown);
    EXPECT_TRUE(fs::is_empty(dir / "device"));
    ASSERT_EQ(::write(file->fd(), "1", 1), 1);
    ASSERT_EQ(file->linkAs(folder.fd(), "one.json"), 0);
    EXPECT_EQ(readFile(dir / "device/one.json"), "1");
}

const SceneOrder kOrder{{"A", "a.json"}};

// Each operation that writes meets a target that is a link to a file on the device (the
// playlist, a scene file, a name a file is added over): refused like a missing file, the
// link left a link and the file it leads to as it was.
TEST(PinnedFileTest, EveryOperationRefusesATargetThatIsALink) {
    const struct {
        const char* what;
        const char* link;  // below the device, to "spare.json" beside the playlist
        std::function<std::string(const std::string& device)> failure;
        const char* expected;
    } cases[] = {
        {"playlist save", "showcard.json",
         [](const std::string& d) { return failureOf([&] { updateShowcardOrder(d, kOrder); }); },
         "showcard.json: No such file or directory"},
        {"text rewrite", "animations/linked.json",
         [](const std::string& d) {
             return updateTextAnimation({"linked.json", ""}, {"New", "x"}, d).failure;
         },
         "Animation file not found"},
        {"duplicate", "animations/linked.json",
         [](const std::string& d) {
             return failureOf([&] { duplicateSceneFile(d, "linked.json"); });
         },
         "linked.json: No such file or directory"},
        {"delete", "animations/linked.json",
         [](const std::string& d) { return failureOf([&] { deleteSceneFile(d, "linked.json"); }); },
         "linked.json: No such file or directory"},
        {"add over it", "animations/linked.json",
         [](const std::string& d) {
             return notAddedMessage(addSceneFiles(
                 d, {{{"linked.json", "", R"({"name":"New"})"}, NameClash::Replace}}));
         },
         "linked.json could not be written (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string playlist = R"({"scenes":"animations","order":["a","linked"]})";
        dir.write("spare.json", c.link == std::string("showcard.json")
                                    ? playlist
                                    : R"({"name":"Spare","frames":[[["text","x"]]]})");
        dir.write("animations/a.json", R"({"name":"A"})");
        if (c.link == std::string("showcard.json"))
            dir.link("spare.json", "showcard.json");
        else {
            dir.write("showcard.json", playlist);
            dir.link("../spare.json", c.link);
        }
        const auto before = folderState(dir.path());
        EXPECT_NE(c.failure(dir.path()).find(c.expected), std::string::npos);
        EXPECT_EQ(folderState(dir.path()), before);
    }
}

}  // namespace
}  // namespace lanternmoth
