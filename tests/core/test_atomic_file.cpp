/*
 * Checks that a small file is replaced or created either whole or not at all, both through a path
 * and through a pinned folder. The tests that loop over kWriters run the same checks on both
 * writers. FileReplaceSteps hands the writer its system steps, so a test can fail the rename,
 * claim a given amount of free space or let another file appear at a chosen moment. After a
 * failure the tests read the target again and list its folder, where a temporary file left behind
 * would show.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "content/atomic_file.h"
#include "content/content_error.h"
#include "content/pinned_file.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;

// Catches ContentError alone, so an exception of another type escapes and fails the test. "no
// failure" holds none of the wordings looked for, so an action that wrongly succeeds fails its
// check too.
std::string failureText(const std::function<void()>& action) {
    try {
        action();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "no failure";
}

// The two writers keep the same promises: the one given a path, and the one pinned to a
// device's open root folder (pinned_file.h), here the test's folder.
struct Writer {
    // Goes into SCOPED_TRACE, so that a failed check in a loop tells which writer it was.
    const char* name;
    // Folder and name stay apart because the pinned writer takes an open folder and a name, while
    // the other joins them to a path. Plain function pointers are enough as long as the lambdas in
    // kWriters capture nothing.
    void (*replace)(const std::string& folder, const std::string& name, std::string_view content,
                    const FileReplaceSteps& steps);
    void (*create)(const std::string& folder, const std::string& name, std::string_view content,
                   const FileReplaceSteps& steps);
};

const Writer kWriters[] = {
    {"by path",
     [](const std::string& folder, const std::string& name, std::string_view content,
        const FileReplaceSteps& steps) {
         replaceFileAtomically(folder + "/" + name, content, steps);
     },
     [](const std::string& folder, const std::string& name, std::string_view content,
        const FileReplaceSteps& steps) {
         createFileAtomically(folder + "/" + name, content, steps);
     }},
    {"pinned",
     [](const std::string& folder, const std::string& name, std::string_view content,
        const FileReplaceSteps& steps) {
         // A named local, so that the root stays alive for the whole call that uses the
         // PinnedFolder built from it.
         const DeviceRoot root(folder);
         replacePinnedFile(PinnedFolder(root), name, content, steps);
     },
     [](const std::string& folder, const std::string& name, std::string_view content,
        const FileReplaceSteps& steps) {
         const DeviceRoot root(folder);
         createPinnedFile(PinnedFolder(root), name, content, steps);
     }},
};

std::string leafOf(const char* path) {
    const std::string whole(path);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
    return whole.substr(whole.rfind('/') + 1);
}

TEST(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryFile) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        const std::string path = dir.write("showcard.json", "old");
        writer.replace(dir.path(), "showcard.json", "new content", FileReplaceSteps::system());
        EXPECT_EQ(testing::readFile(path), "new content");
        EXPECT_EQ(testing::listFolder(dir.path()), "showcard.json");
    }
}

TEST(AtomicFileTest, RewritesALinkedFileWhereTheLinkPoints) {
    TempDir dir;
    const std::string target = dir.write("spare/real.json", "old");
    // The link's target is relative to the link's own folder: from "animations",
    // "../spare/real.json" is the file written above.
    dir.link("../spare/real.json", "animations/linked.json");
    replaceFileAtomically(dir / "animations/linked.json", "new");
    // Renaming onto the link's own path would put a plain file in its place and leave the real
    // file old.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "animations/linked.json"));
    EXPECT_EQ(testing::readFile(target), "new");
    EXPECT_EQ(testing::listFolder(dir / "spare"), "real.json");
}

TEST(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        const std::string path = dir.write("scene.json", "old");
        ::chmod(path.c_str(), 0640);
        writer.replace(dir.path(), "scene.json", "new", FileReplaceSteps::system());
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type bits. 0640 is neither the 0600 of a private temporary file
        // nor the 0644 of a new file under the common umask 022, so it must come from the old
        // file.
        EXPECT_EQ(info.st_mode & 0777, 0640u);
    }
}

TEST(AtomicFileTest, InterruptedBeforeTheRenameLeavesTheOldFileIdentical) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        const std::string old = "{\n  \"scenes\": \"animations\"\n}";
        const std::string path = dir.write("showcard.json", old);
        // Filled inside the rename step, since the temporary file is gone by the time the writer
        // has failed.
        std::string temporaryContent;
        // Stands in for the rename: it looks at both files at the last moment before the switch,
        // then fails as rename does, with -1 and errno.
        const FileReplaceSteps pulledDrive{[&](const char* from, const char* to) {
                                               temporaryContent = testing::readFile(from);
                                               // The temporary file is a hidden name beside
                                               // the target that no reader takes for a scene.
                                               const std::string name = leafOf(from);
                                               EXPECT_EQ(name.front(), '.');
                                               EXPECT_FALSE(name.ends_with(".json"));
                                               EXPECT_EQ(testing::readFile(to), old);
                                               // Set last, because the file reads above may change
                                               // errno, and the message checked below is worded
                                               // from it.
                                               errno = EIO;
                                               return -1;
                                           },
                                           {},
                                           {}};
        const std::string failure = failureText(
            [&] { writer.replace(dir.path(), "showcard.json", "new bytes", pulledDrive); });
        EXPECT_NE(failure.find("Input/output error"), std::string::npos) << failure;
        EXPECT_EQ(temporaryContent, "new bytes");  // the whole new content was written first
        EXPECT_EQ(testing::readFile(path), old);
        EXPECT_EQ(testing::listFolder(dir.path()), "showcard.json");
    }
}

TEST(AtomicFileTest, FailsWithTheSystemsWordingWhenTheFolderIsMissing) {
    TempDir dir;
    // A plain file used as a folder gives a different system error from a folder that does not
    // exist, so both wordings are checked.
    dir.write("file", "x");
    EXPECT_NE(failureText([&] {
                  replaceFileAtomically(dir / "gone/scene.json", "x");
              }).find("No such file or directory"),
              std::string::npos);
    EXPECT_NE(failureText([&] {
                  replaceFileAtomically(dir / "file/scene.json", "x");
              }).find("Not a directory"),
              std::string::npos);
}

// What the file system says it has free decides before anything is written: the new
// content, in whole blocks, must fit beside the old file.
TEST(AtomicFileTest, RefusesWithTheFiguresWhenTheFileSystemHasNoRoom) {
    // Steps with a real rename but a made-up free space, in blocks of 512 bytes. The inner lambda
    // copies the figure, as it is called after withRoom has returned.
    const auto withRoom = [](std::uint64_t available) {
        return FileReplaceSteps{
            [](const char* from, const char* to) { return std::rename(from, to); },
            [available](const char*) {
                return std::optional(FileReplaceSteps::Room{available, 512});
            },
            {}};
    };
    // 1200 bytes fill two blocks and part of a third, so 3 * 512 = 1536 bytes are needed.
    const std::string content(1200, 'x');  // three blocks of 512
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        const std::string path = dir.write("showcard.json", "old");
        // One byte short of the 1536 needed. Both figures read 1.5 KB because 1535 / 1024 rounds
        // to 1.5.
        EXPECT_EQ(
            failureText(
                [&] { writer.replace(dir.path(), "showcard.json", content, withRoom(1535)); }),
            "Cannot write file " + path + ": No space left on device: 1.5 KB needed, 1.5 KB free");
        EXPECT_EQ(testing::readFile(path), "old");
        EXPECT_EQ(testing::listFolder(dir.path()), "showcard.json");
        // Exactly enough room must pass: the limit itself is allowed.
        writer.replace(dir.path(), "showcard.json", content, withRoom(1536));
        EXPECT_EQ(testing::readFile(path), content);
    }
}

// A new file is made only where nothing is, written as safely as a replacement, and
// nothing that appears at its name meanwhile is ever replaced.
TEST(AtomicFileTest, CreatesANewFileButNeverReplacesOne) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        const FileReplaceSteps& system = FileReplaceSteps::system();
        writer.create(dir.path(), "new.json", "{}", system);
        EXPECT_EQ(testing::readFile(dir / "new.json"), "{}");
        EXPECT_EQ(testing::listFolder(dir.path()), "new.json");
        // The name is taken now, so a second create must fail and leave "{}" in place.
        EXPECT_NE(failureText([&] {
                      writer.create(dir.path(), "new.json", "[]", system);
                  }).find("File exists"),
                  std::string::npos);
        EXPECT_EQ(testing::readFile(dir / "new.json"), "{}");

        // Someone else made the file while it was written.
        FileReplaceSteps steps = system;
        // Makes the other file at the last moment, after any earlier look at the name, so only the
        // rename itself can still refuse. It calls the system's step, not the one in steps, which
        // would call itself without end.
        steps.renameNoReplace = [&](const char* from, const char* to) {
            std::FILE* file = std::fopen(to, "w");
            std::fputs("theirs", file);
            std::fclose(file);
            return FileReplaceSteps::system().renameNoReplace(from, to);
        };
        EXPECT_NE(failureText([&] {
                      writer.create(dir.path(), "raced.json", "mine", steps);
                  }).find("File exists"),
                  std::string::npos);
        EXPECT_EQ(testing::readFile(dir / "raced.json"), "theirs");
        // Only the two finished files remain: the refused "mine" left no temporary file.
        EXPECT_EQ(testing::listFolder(dir.path()), "new.json raced.json");
    }
}

// A full drive can only be made for real with a tiny tmpfs, which needs the right to
// mount; where the machine refuses, the test says so and skips.
TEST(AtomicFileTest, FullDriveFailsAndKeepsTheOldFile) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        const std::string mountPoint = dir.makeDir("tiny");
        // The 64 KB file system is far too small for the 200 KB written below, so the drive really
        // fills up. Skipping leaves the whole test, for both writers.
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        const std::string path = mountPoint + "/showcard.json";
        {
            // Written directly, without the writer under test, so that the old file is there
            // whatever the writer does.
            std::FILE* file = std::fopen(path.c_str(), "w");
            std::fputs("old", file);
            std::fclose(file);
        }
        const std::string failure = failureText([&] {
            writer.replace(mountPoint, "showcard.json", std::string(200 * 1024, 'x'),
                           FileReplaceSteps::system());
        });
        // EXPECT and not ASSERT from here on: an early return would skip the umount below and
        // leave the tmpfs mounted when dir goes out of scope.
        EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
        EXPECT_EQ(testing::readFile(path), "old");
        EXPECT_EQ(testing::listFolder(mountPoint), "showcard.json");
        ::umount(mountPoint.c_str());
    }
}

}  // namespace
}  // namespace lanternmoth
