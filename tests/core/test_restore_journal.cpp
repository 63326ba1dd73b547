// A restore stopped at each of its steps, by a crash or a pulled device: every file is as
// it was or as in the backup, nothing lands elsewhere, and the journal finishes the restore
// or leaves the device tidy.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "backup/device_backup.h"
#include "backup/restore_apply.h"
#include "backup/restore_journal.h"
#include "backup/restore_preview.h"
#include "content/temporary_file.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using Files = std::map<std::string, std::string>;

// Every file below the root by relative path, the restore's own files included.
Files filesBelow(const std::string& root) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] =
                testing::readFile(entry.path().string());
    }
    return files;
}

bool isRestoresOwn(const std::string& relative) {
    const std::string name = fs::path(relative).filename().string();
    return isRestoreTemporaryName(name) || name == kRestoreJournalName;
}

// A device backed up, then changed in every way a restore undoes.
struct Stage {
    TempDir home;
    TempDir place;
    std::string device = place.makeDir("LANTERNMOTH");
    std::string archive = home / "b.zip";
    Files backedUp;
    Files changed;

    Stage() {
        write("showcard.json", R"({"scenes": "animations", "order": ["sunrise", "clock"]})");
        write("animations/sunrise.json", R"({"name": "Sunrise"})");
        write("animations/clock.json", R"({"name": "Clock"})");
        writeDeviceBackup(device, archive, {"1", "2024-05-01T12:00:00Z"});
        backedUp = filesBelow(device);
        write("animations/sunrise.json", R"({"name": "Dawn"})");
        fs::remove(device + "/animations/clock.json");
        write("animations/extra.json", R"({"name": "Extra"})");
        write("showcard.json", R"({"scenes": "animations", "order": ["extra"]})");
        changed = filesBelow(device);
    }
    void write(const std::string& relative, const std::string& content) const {
        fs::create_directories(fs::path(device + "/" + relative).parent_path());
        std::ofstream(device + "/" + relative) << content;
    }
    // Each file of `root` is as it was or as in the backup; the restore's own files are
    // reported apart.
    void expectOldOrNew(const std::string& root, bool journalExpected) const {
        bool journal = false;
        for (const auto& [path, content] : filesBelow(root)) {
            if (isRestoresOwn(path)) {
                journal = journal || path == kRestoreJournalName;
                continue;
            }
            const bool old = changed.count(path) && changed.at(path) == content;
            const bool restored = backedUp.count(path) && backedUp.at(path) == content;
            EXPECT_TRUE(old || restored) << path << " is torn: " << content;
        }
        EXPECT_EQ(journal, journalExpected);
    }
};

constexpr int kSteps = 7;  // written, flushed, journal, two scenes, the playlist, one removal
constexpr int kJournalStep = 3;

RestoreOutcome restoreStoppingAt(const Stage& stage, int stopAt,
                                 const std::function<void()>& atStop) {
    const RestorePreview preview = previewRestore(stage.device, stage.archive);
    RestoreSeams seams;
    int reached = 0;
    seams.reached = [&](RestoreStep) {
        if (++reached == stopAt)
            atStop();
    };
    return applyRestore(stage.device, preview.backup, preview.plan, true, seams);
}

TEST(RestoreJournalTest, AKillAtEveryStepIsFinishedOrLeftFromTheJournal) {
    for (int stopAt = 1; stopAt <= kSteps; ++stopAt) {
        for (const bool finish : {true, false}) {
            SCOPED_TRACE(std::to_string(stopAt) + (finish ? " finish" : " leave"));
            Stage stage;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                restoreStoppingAt(stage, stopAt, [] { ::_exit(0); });
                ::_exit(1);  // never stopped
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            stage.expectOldOrNew(stage.device, stopAt >= kJournalStep);

            if (finish)
                finishInterruptedRestore(stage.device);
            else
                leaveInterruptedRestore(stage.device);
            if (stopAt < kJournalStep || !finish) {
                // Nothing to finish: the next restore sweeps what the stopped one wrote.
                stage.expectOldOrNew(stage.device, false);
                const RestorePreview preview = previewRestore(stage.device, stage.archive);
                ASSERT_FALSE(
                    applyRestore(stage.device, preview.backup, preview.plan, true).failure);
            }
            EXPECT_EQ(filesBelow(stage.device), stage.backedUp);
        }
    }
}

// The device goes as a drive unmounted by hand goes: its folder is away (where the drive
// now is) and an empty folder is left at its path.
TEST(RestoreJournalTest, APulledDeviceStopsTheRestoreAndWritesNothingElsewhere) {
    for (int stopAt = 1; stopAt <= kSteps; ++stopAt) {
        SCOPED_TRACE(stopAt);
        Stage stage;
        const std::string away = stage.place / "away";
        const RestoreOutcome outcome = restoreStoppingAt(stage, stopAt, [&] {
            fs::rename(stage.device, away);
            fs::create_directory(stage.device);
        });
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(*outcome.failure, "The device was removed.");
        EXPECT_TRUE(fs::is_empty(stage.device));
        stage.expectOldOrNew(away, stopAt >= kJournalStep);

        // Plugged in again: the journal finishes what the restore began.
        fs::remove(stage.device);
        fs::rename(away, stage.device);
        finishInterruptedRestore(stage.device);
        if (stopAt < kJournalStep) {
            const RestorePreview preview = previewRestore(stage.device, stage.archive);
            ASSERT_FALSE(applyRestore(stage.device, preview.backup, preview.plan, true).failure);
        }
        EXPECT_EQ(filesBelow(stage.device), stage.backedUp);
    }
}

// A journal is read off the device: one that names anything but plain names of the device's
// folders is no journal, and finishing it touches nothing.
TEST(RestoreJournalTest, AJournalNamingPathsOffTheDeviceIsNotFollowed) {
    const std::string journals[] = {
        R"({"backup":"b","started":"","scenes":"..","renames":[],"playlist":null,"removals":[]})",
        R"({"backup":"b","started":"","scenes":"animations","renames":[[".restore-x-AbC123","../x"]],"playlist":null,"removals":[]})",
        R"({"backup":"b","started":"","scenes":"animations","renames":[["../../etc/passwd","x.json"]],"playlist":null,"removals":[]})",
        R"({"backup":"b","started":"","scenes":"animations","renames":[],"playlist":null,"removals":["/etc/passwd"]})",
        R"({"backup":"b","started":"","scenes":"animations","renames":[],"playlist":"showcard.json","removals":[]})",
        "not a journal",
        std::string(100000, '['),  // nested past what any reader of the app takes
    };
    for (const std::string& text : journals) {
        SCOPED_TRACE(text.substr(0, 120));
        EXPECT_FALSE(RestoreJournal::fromText(text));
        Stage stage;
        stage.write(std::string(kRestoreJournalName), text);
        finishInterruptedRestore(stage.device);
        Files expected = stage.changed;
        EXPECT_EQ(filesBelow(stage.device), expected);  // only the journal went
    }
}

// Pulled between the preview and the apply: the apply finds another folder at the path
// (the empty mount point) and writes nothing there, not even the scenes folder the plan
// would have made on the device.
TEST(RestoreJournalTest, APullBetweenThePreviewAndTheApplyWritesNothing) {
    Stage stage;
    fs::remove_all(stage.device + "/animations");
    stage.write("showcard.json", R"({"scenes": "other", "order": []})");
    const RestorePreview preview = previewRestore(stage.device, stage.archive);
    ASSERT_TRUE(preview.plan.createsScenesFolder);
    fs::rename(stage.device, stage.place / "away");
    fs::create_directory(stage.device);
    const RestoreOutcome outcome = applyRestore(stage.device, preview.backup, preview.plan, true);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(*outcome.failure, "The device was removed.");
    EXPECT_TRUE(fs::is_empty(stage.device));
}

// Names at the edge of what a restore's own bookkeeping holds: a 255-byte name of two-byte
// letters (its temporary name is cut on a whole letter), a device file whose name is not
// UTF-8 to remove, and a folder where the journal goes.
TEST(RestoreJournalTest, NamesAtTheEdgeRestoreOrStopBeforeAnyRename) {
    {
        Stage stage;
        std::string longName;
        while (longName.size() < 250)
            longName += "\xc3\xa9";  // é
        longName += ".json";
        stage.write("animations/" + longName, R"({"name": "Long"})");
        writeDeviceBackup(stage.device, stage.home / "long.zip", {"1", "2024-05-01T12:00:00Z"});
        fs::remove(stage.device + "/animations/" + longName);
        const RestorePreview preview = previewRestore(stage.device, stage.home / "long.zip");
        const RestoreOutcome outcome =
            applyRestore(stage.device, preview.backup, preview.plan, false);
        EXPECT_FALSE(outcome.failure) << outcome.failure.value_or("");
        EXPECT_EQ(testing::readFile(stage.device + "/animations/" + longName),
                  R"({"name": "Long"})");
    }
    {
        Stage stage;
        stage.write("animations/caf\xe9.json", "{}");
        const RestorePreview preview = previewRestore(stage.device, stage.archive);
        const RestoreOutcome outcome =
            applyRestore(stage.device, preview.backup, preview.plan, true);
        EXPECT_FALSE(outcome.failure) << outcome.failure.value_or("");
        EXPECT_EQ(filesBelow(stage.device), stage.backedUp);
    }
    {
        Stage stage;
        fs::create_directory(stage.device + "/" + std::string(kRestoreJournalName));
        const RestorePreview preview = previewRestore(stage.device, stage.archive);
        const RestoreOutcome outcome =
            applyRestore(stage.device, preview.backup, preview.plan, true);
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(filesBelow(stage.device), stage.changed);  // nothing renamed, nothing left
    }
}

}  // namespace
}  // namespace lanternmoth
