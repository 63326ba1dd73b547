#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "content/atomic_file.h"
#include "content/temporary_file.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;

std::string leaf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

TEST(TemporaryFileTest, NamePatternIsMatchedExactly) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".showcard.json.tmp-AbC123", true},
        {".intro.night.json.tmp-000000", true},
        {"..hidden.tmp-zzzzzz", true},
        {".a.tmp-Z9z9Z9", true},
        {"showcard.json.tmp-AbC123", false},    // not hidden
        {"..tmp-AbC123", false},                // no target name
        {".showcard.json.tmp-AbC12", false},    // five random letters
        {".showcard.json.tmp-AbC1234", false},  // seven
        {".showcard.json.tmp-AbC 23", false},
        {".showcard.json.tmp-AbC-23", false},
        {".showcard.json.TMP-AbC123", false},
        {".showcard.json.tmp_AbC123", false},
        {".showcard.json.tmp-AbC12\xc3\xa9", false},
        {".showcard.json.tmp-AbC123.json", false},
        {".showcard.json", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryFileName(c.name), c.temporary) << c.name;

    TempDir dir;
    const TemporaryFile made(dir / "showcard.json");
    EXPECT_TRUE(isTemporaryFileName(leaf(made.path()))) << made.path();
    EXPECT_TRUE(leaf(made.path()).starts_with(".showcard.json.tmp-"));
}

// A target with the longest name a folder allows leaves no room for the temporary name's
// frame: the target's part is cut short, never in the middle of a character.
TEST(TemporaryFileTest, ANameTooLongForItsFrameIsCutShort) {
    const std::string e = "\xc3\xa9";  // two bytes
    std::string accents;
    for (int i = 0; i < 127; ++i)
        accents += e;
    const struct {
        std::string target;
        std::size_t longest;
        std::string name;
    } cases[] = {
        {"showcard.json", 255, ".showcard.json.tmp-AbC123"},
        {std::string(243, 'a'), 255, "." + std::string(243, 'a') + ".tmp-AbC123"},
        {std::string(244, 'a'), 255, "." + std::string(243, 'a') + ".tmp-AbC123"},
        {std::string(255, 'a'), 255, "." + std::string(243, 'a') + ".tmp-AbC123"},
        {accents, 255, "." + accents.substr(0, 242) + ".tmp-AbC123"},
        {"showcard.json", 20, ".showcard.tmp-AbC123"},
        {"showcard.json", 5, ".s.tmp-AbC123"},  // one byte at least
    };
    for (const auto& c : cases) {
        const std::string name = temporaryFileName(c.target, "AbC123", c.longest);
        EXPECT_EQ(name, c.name) << c.target.size();
        EXPECT_TRUE(isTemporaryFileName(name)) << name;
    }
}

// A leftover is a regular file of the exact pattern that no running write holds;
// everything else in the folder stays, and a pipe bearing such a name is not waited on.
TEST(TemporaryFileTest, AWriteRemovesLeftoversAndNothingElse) {
    TempDir root;
    const std::string secret = root.write("outside/.secret.json.tmp-AAAAAA", "user's");
    const std::string folder = root.makeDir("device");
    const std::string target = root.write("device/showcard.json", "old");
    root.write("device/.showcard.json.tmp-Ab12Cd", "torn");  // this target's leftover
    root.write("device/.intro.json.tmp-000000", "");         // another target's
    root.write("device/.showcard.json.tmp-Ab12C", "kept");   // not the exact pattern
    root.write("device/showcard.json.tmp-Ab12Cd", "kept");
    root.write("device/.notes.tmp-abcdefg", "kept");
    root.makeDir("device/.folder.tmp-aaaaaa");
    root.link(secret, "device/.link.tmp-bbbbbb");
    ASSERT_EQ(::mkfifo((root / "device/.pipe.tmp-cccccc").c_str(), 0644), 0);
    const TemporaryFile running(root / "device/scene.json");  // a write under way

    replaceFileAtomically(target, "new");

    EXPECT_EQ(testing::readFile(target), "new");
    EXPECT_EQ(testing::listFolder(folder),
              ".folder.tmp-aaaaaa .link.tmp-bbbbbb .notes.tmp-abcdefg .pipe.tmp-cccccc " +
                  leaf(running.path()) + " .showcard.json.tmp-Ab12C showcard.json " +
                  "showcard.json.tmp-Ab12Cd");
    EXPECT_EQ(testing::readFile(secret), "user's");
}

// The sweep of an open folder stays in it: a folder that has taken its path is not
// touched.
TEST(TemporaryFileTest, TheSweepOfAnOpenFolderStaysInIt) {
    TempDir root;
    root.write("device/.showcard.json.tmp-Ab12Cd", "torn");
    root.write("device/notes.txt", "kept");
    const int folder = ::open((root / "device").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::filesystem::rename(root / "device", root / "aside");
    root.write("device/.showcard.json.tmp-Xy34Zw", "another folder's");
    EXPECT_EQ(removeLeftoverTemporaryFilesIn(folder), 1u);
    ::close(folder);
    EXPECT_EQ(testing::listFolder(root / "aside"), "notes.txt");
    EXPECT_EQ(testing::listFolder(root / "device"), ".showcard.json.tmp-Xy34Zw");
}

// The hold is what tells a running write in another process from a leftover: the same
// file stays while its writer lives and goes once the writer is killed.
TEST(TemporaryFileTest, AFileHeldByAnotherProcessStaysUntilThatProcessDies) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TemporaryFile held(dir / "showcard.json");
        if (::write(ready[1], "x", 1) == 1)
            ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    EXPECT_EQ(removeLeftoverTemporaryFiles(dir.path()), 0u);
    EXPECT_EQ(testing::listFolder(dir.path()).substr(0, 19), ".showcard.json.tmp-");

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir.path()), 1u);
    EXPECT_EQ(testing::listFolder(dir.path()), "");
}

}  // namespace
}  // namespace lanternmoth
