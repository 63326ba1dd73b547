/*
 * Exercises backup and restore end to end on temporary folders that stand for a device and the
 * user's folder. A restore takes two steps in a fixed order: previewRestore reads the archive and
 * the device and returns a backup and a plan, then applyRestore writes from those two. Refusals
 * before writing arrive as BackupProblem, which failureOf turns into text, while a failure during
 * writing comes back in the outcome. Snapshots from deviceFiles, taken before and after, compare
 * names and bytes together. Foreign archives are built by backupEntries and writeZip, and seams
 * replace a read, a rename or the free-space query to cause a fault at a chosen moment.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "backup/device_backup.h"
#include "backup/restore_apply.h"
#include "backup/restore_preview.h"
#include "backup/sha256.h"
#include "fake_device.h"

namespace lanternmoth {
namespace {

using testing::TempDir;

// A fixed stamp, well in the past. The times on the zip entries do not come from it: the
// front-to-back test expects those to match the clock.
const BackupStamp kStamp{"9.9.9", "2024-05-01T12:00:00Z"};

// Every file below the device root, by relative path, with its bytes.
std::map<std::string, std::string> deviceFiles(const std::string& root) {
    // Comparing two of these maps with == fails on a missing file, an extra file or changed bytes
    // alike, so a leftover temporary file shows up too.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Folders are skipped, so an empty folder left behind makes no difference to a comparison.
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] =
                testing::readFile(entry.path().string());
    }
    return files;
}

void makeDevice(const TempDir& device) {
    device.write("showcard.json", R"({"scenes": "animations", "order": ["sunrise", "clock"]})");
    device.write("animations/sunrise.json", R"({"name": "Sunrise", "frames": []})");
    device.write("animations/clock.json", R"({"name": "Clock", "frames": []})");
    device.write("animations/notes.txt", "not a scene\n");
    device.write("elsewhere.txt", "not backed up");
}

// Catches BackupProblem and no other type: a different exception escapes and fails the test. "no
// failure" is the value for success, and callers compare against it both ways.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const BackupProblem& e) {
        return e.what();
    }
    return "no failure";
}

TEST(BackupRestoreTest, RestoreAfterChangesBringsBackEveryByte) {
    TempDir device, home;
    makeDevice(device);
    const auto before = deviceFiles(device.path());
    const std::string archive = home / "LANTERNMOTH-2024-05-01.zip";
    const BackupSummary summary = writeDeviceBackup(device.path(), archive, kStamp);
    // The count covers the files of the scenes folder, notes.txt included, but not the playlist:
    // sunrise, clock and notes make 3.
    EXPECT_EQ(summary.sceneFiles, 3u);
    EXPECT_EQ(testing::listFolder(home.path()), "LANTERNMOTH-2024-05-01.zip");

    // Each edit feeds one list of the plan: the changed sunrise becomes replaced, the deleted
    // clock added, the new extra removable, and the untouched notes.txt unchanged.
    device.write("animations/sunrise.json", R"({"name": "Dawn", "frames": [[]]})");
    std::filesystem::remove(device / "animations/clock.json");
    device.write("animations/extra.json", R"({"name": "Extra"})");
    device.write("showcard.json", R"({"scenes": "animations", "order": ["extra"]})");

    const RestorePreview preview = previewRestore(device.path(), archive);
    // A reference into preview, which therefore has to outlive it.
    const RestorePlan& plan = preview.plan;
    ASSERT_EQ(plan.added.size(), 1u);
    EXPECT_EQ(plan.added[0].fileName, "clock.json");
    ASSERT_EQ(plan.replaced.size(), 1u);
    // Labels come from the name inside the scene's JSON, not from the file name: label is the
    // backup's, formerLabel the one now on the device.
    EXPECT_EQ(plan.replaced[0].label, "Sunrise");
    EXPECT_EQ(plan.replaced[0].formerLabel, "Dawn");
    ASSERT_EQ(plan.unchanged.size(), 1u);
    EXPECT_EQ(plan.unchanged[0].fileName, "notes.txt");
    ASSERT_EQ(plan.removable.size(), 1u);
    EXPECT_EQ(plan.removable[0].label, "Extra");
    EXPECT_EQ(plan.playlistBefore, std::vector<std::string>{"Extra"});
    EXPECT_EQ(plan.playlistAfter, (std::vector<std::string>{"Sunrise", "Clock"}));

    // The last argument asks for removal of scenes that the backup does not hold, which is what
    // takes extra.json away again.
    const RestoreOutcome outcome = applyRestore(device.path(), preview.backup, plan, true);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    // The snapshot includes elsewhere.txt, so this also shows that a file outside the backup is
    // left as it was.
    EXPECT_EQ(deviceFiles(device.path()), before);
    // Being last in the list shows that removal follows the writes: a restore that fails while
    // writing has not yet deleted the user's extra scenes.
    EXPECT_EQ(outcome.done.back(), "Removed extra.json");
}

TEST(BackupRestoreTest, ScenesNotInTheBackupStayUnlessTheUserAsks) {
    TempDir device, home;
    makeDevice(device);
    writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    device.write("animations/extra.json", "{}");
    const RestorePreview preview = previewRestore(device.path(), home / "b.zip");
    const RestoreOutcome outcome = applyRestore(device.path(), preview.backup, preview.plan, false);
    ASSERT_FALSE(outcome.failure);
    // Files whose bytes already match are not rewritten, so with removal declined there is nothing
    // to report.
    EXPECT_TRUE(outcome.done.empty());  // everything else was the same already
    EXPECT_TRUE(std::filesystem::exists(device / "animations/extra.json"));
}

TEST(BackupRestoreTest, RestoresOntoAnotherDeviceAndMakesItsScenesFolder) {
    TempDir source, target, home;
    makeDevice(source);
    writeDeviceBackup(source.path(), home / "b.zip", kStamp);
    // The target names a scenes folder that does not exist and differs from the backup's, so the
    // restore has to create animations and replace the playlist as well.
    target.write("showcard.json", R"({"scenes": "other", "order": []})");
    const RestorePreview preview = previewRestore(target.path(), home / "b.zip");
    EXPECT_EQ(preview.plan.added.size(), 3u);
    const RestoreOutcome outcome = applyRestore(target.path(), preview.backup, preview.plan, false);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    auto expected = deviceFiles(source.path());
    // The source's file outside the scenes folder was not backed up, so it cannot reach the
    // target.
    expected.erase("elsewhere.txt");
    EXPECT_EQ(deviceFiles(target.path()), expected);
}

// A scene file that is a link is neither read nor listed as the device's: a link to a file
// of the computer is never opened, and a backup's file of that name is refused.
TEST(BackupRestoreTest, ALinkInTheScenesFolderIsNeitherReadNorWrittenThrough) {
    // The link's target lives in a third folder, so neither the device nor the backup folder
    // contains the secret itself.
    TempDir device, home, outside;
    makeDevice(device);
    writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    const std::string secret = outside.write("secret.json", R"({"name": "Secret"})");
    device.link(secret, "animations/leak.json");
    const RestorePreview preview = previewRestore(device.path(), home / "b.zip");
    // A file that is on the device but not in this backup would be listed as removable, so that is
    // where a followed link would appear.
    for (const auto* list : {&preview.plan.removable, &preview.plan.unchanged})
        for (const RestorePlan::Scene& scene : *list)
            EXPECT_NE(scene.fileName, "leak.json");

    // A real file takes the link's place just long enough for a backup to contain
    // animations/leak.json. With the link back, the same name now collides with it.
    std::filesystem::remove(device / "animations/leak.json");
    device.write("animations/leak.json", "{}");
    writeDeviceBackup(device.path(), home / "with-leak.zip", kStamp);
    std::filesystem::remove(device / "animations/leak.json");
    device.link(secret, "animations/leak.json");
    // The preview alone has to refuse: no plan comes back, so applyRestore is not reached.
    EXPECT_NE(failureOf([&] {
                  previewRestore(device.path(), home / "with-leak.zip");
              }).find("a link or folder of that name is in the way"),
              std::string::npos);
    EXPECT_EQ(testing::readFile(secret), R"({"name": "Secret"})");
}

// The new files stand beside the old ones until the renames: a device without room for all
// of them at once is refused before anything is written, not part-way.
TEST(BackupRestoreTest, ARestoreThatCannotFitIsRefusedBeforeWriting) {
    TempDir device, home;
    makeDevice(device);
    writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    // Two scenes now differ from the backup, so two files need writing. The playlist and notes.txt
    // still match and take no room.
    device.write("animations/sunrise.json", R"({"name": "Dawn", "frames": [[]]})");
    device.write("animations/clock.json", R"({"name": "Tick", "frames": [[]]})");
    const auto before = deviceFiles(device.path());
    // Each small file fills a whole 4096-byte block, so the two need 8192 bytes. One free block
    // (4096) is too little, and two blocks are an exact fit.
    for (const std::uint64_t blocks : {1u, 2u}) {
        SCOPED_TRACE(blocks);
        FileReplaceSteps steps = FileReplaceSteps::system();
        // Replaces the query for free space: the first number is the bytes free, the second the
        // block size that file sizes are rounded up to.
        steps.room = [blocks](const char*) {
            return std::optional(FileReplaceSteps::Room{blocks * 4096, 4096});
        };
        const std::string said =
            failureOf([&] { previewRestore(device.path(), home / "b.zip", steps); });
        if (blocks == 1) {
            EXPECT_NE(said.find("not room enough for this backup: 8.0 KB to write, 4.0 KB free"),
                      std::string::npos)
                << said;
        } else {
            // Needing exactly what is free is accepted, so the check refuses only when the need is
            // larger.
            EXPECT_EQ(said, "no failure");
        }
        EXPECT_EQ(deviceFiles(device.path()), before);
    }
}

// A backup killed while it reads the device leaves nothing in the user's folder: what it
// had read was in an unnamed file.
TEST(BackupRestoreTest, AKilledBackupLeavesNothingBesideTheArchive) {
    // Both folders are made before the fork and belong to the parent. The child must leave through
    // _exit, since a normal return would run the TempDir destructors and delete them under the
    // parent.
    TempDir device, home;
    makeDevice(device);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        BackupSeams seams;
        int reads = 0;
        seams.read = [&reads](const std::string&, int fd, void* into, std::size_t room) {
            // Exits inside the third read, with the backup under way. _exit runs no destructors,
            // so no cleanup code of the backup gets a chance to tidy up, just as with a kill.
            if (++reads == 3)
                ::_exit(0);
            return ::read(fd, into, room);
        };
        // Should return only if the backup finished with fewer than three reads. The exit code 1
        // that follows tells the parent that the kill did not happen, where 0 means it did.
        writeDeviceBackup(device.path(), home / "b.zip", kStamp, seams);
        ::_exit(1);
    }
    int status = 0;
    // Waiting first ensures the child is gone before the folder is listed; otherwise the listing
    // could race with its work.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(testing::listFolder(home.path()), "");
}

TEST(BackupRestoreTest, AFailedBackupLeavesNoArchiveAndKeepsAnOldOne) {
    TempDir device, home;
    // The device folder is left empty, and a backup without a playlist fails. The destination
    // already exists, so a writer that opened it in place would have destroyed the old bytes.
    home.write("old.zip", "the user's old file");
    EXPECT_NE(failureOf([&] { writeDeviceBackup(device.path(), home / "old.zip", kStamp); }),
              "no failure");  // no playlist
    EXPECT_EQ(testing::readFile(home / "old.zip"), "the user's old file");
    EXPECT_EQ(testing::listFolder(home.path()), "old.zip");
}

// A zip made entry by entry, for archives this app would never write.
struct Entry {
    std::string path;
    // For an AE_IFLNK entry this holds the link's target instead of file content.
    std::string bytes;
    unsigned type = AE_IFREG;
};

// Writes paths exactly as given, including absolute ones and ones with "..", because the refusal
// tests need them. A failed ASSERT here returns from this function alone and the caller goes on.
void writeZip(const std::string& path, const std::vector<Entry>& entries) {
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    ASSERT_EQ(archive_write_open_filename(zip, path.c_str()), ARCHIVE_OK);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        // A link carries its target in the header and has neither a size nor data. A regular file
        // needs its size set before the header is written.
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.bytes.c_str());
        else
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
        archive_write_header(zip, entry);
        if (e.type == AE_IFREG && !e.bytes.empty())
            archive_write_data(zip, e.bytes.data(), e.bytes.size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory at the end of the file, and the restore reads
    // that directory, so this has to come before the archive is used.
    archive_write_close(zip);
    archive_write_free(zip);
}

// A sound backup's entries (the manifest lists `listed`, which defaults to the files).
std::vector<Entry> backupEntries(std::vector<Entry> files, std::vector<Entry> listed = {}) {
    // An empty list means "same as files", so a manifest that lists nothing cannot be asked for.
    // The copy is made before the manifest entry is inserted below, so the manifest does not list
    // itself.
    if (listed.empty())
        listed = files;
    BackupManifest manifest{"1", "2024-05-01T12:00:00Z", "animations", {}};
    // Size and digest are taken from the listed bytes, not from those stored. Passing new.json as
    // {} in files but in full here gives a manifest that disagrees with the archive. Links are
    // left out.
    for (const Entry& e : listed)
        if (e.type == AE_IFREG)
            manifest.files.push_back({e.path, e.bytes.size(), sha256Hex(e.bytes)});
    files.insert(files.begin(), Entry{"lanternmoth-backup.json", manifest.toText()});
    return files;
}

// Same content as kPlaylist, which is declared further down, after manyLargeEntries has needed it.
Entry kPlaylistEntry() {
    return {"showcard.json", R"({"scenes": "animations", "order": []})"};
}

// A small archive of large, highly compressible entries.
std::vector<Entry> manyLargeEntries() {
    // Twelve entries of 8 MB make 96 MB unpacked, yet runs of spaces compress to a tiny fraction
    // of that.
    std::vector<Entry> entries = {kPlaylistEntry()};
    for (int i = 0; i < 12; ++i)
        entries.push_back(
            {"animations/big" + std::to_string(i) + ".json", std::string(8 * 1024 * 1024, ' ')});
    return entries;
}

const Entry kPlaylist{"showcard.json", R"({"scenes": "animations", "order": []})"};
const Entry kScene{"animations/new.json", R"({"name": "New"})"};

TEST(BackupRestoreTest, BadArchivesAreRefusedAndWriteNothing) {
    TempDir device, home;
    makeDevice(device);
    const auto before = deviceFiles(device.path());
    writeDeviceBackup(device.path(), home / "good.zip", kStamp);
    const std::string good = testing::readFile(home / "good.zip");

    // The 10001 scenes exceed the limit of 10000 by themselves, so the result does not depend on
    // whether the playlist counts as a file.
    std::vector<Entry> tooMany = {kPlaylist};
    for (int i = 0; i < 10001; ++i)
        tooMany.push_back({"animations/s" + std::to_string(i) + ".json", ""});

    // make writes the archive at the path it is given, and says is a part of the expected message,
    // not the whole of it.
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> make;
        std::string says;
    };
    // Returns a maker that owns a copy of the entries, since the parameter is gone by the time the
    // loop calls it.
    const auto zip = [](std::vector<Entry> entries) {
        return [entries](const std::string& path) { writeZip(path, entries); };
    };
    const auto bytes = [](std::string content) {
        return [content](const std::string& path) { std::ofstream(path) << content; };
    };
    // Cutting the good archive in half loses the central directory at its end, and dropping 10
    // bytes cuts into the closing record, which is at least 22 bytes long. The other zips are well
    // formed and break one rule of a backup each.
    const std::vector<Case> cases = {
        {"not a zip", bytes("just some text"), "not a zip archive"},
        {"empty file", bytes(""), "not a zip archive"},
        {"truncated", bytes(good.substr(0, good.size() / 2)), "damaged or incomplete"},
        {"last bytes missing", bytes(good.substr(0, good.size() - 10)), "damaged or incomplete"},
        {"manifest missing", zip({kPlaylist, kScene}), "no manifest"},
        {"file not in manifest", zip(backupEntries({kPlaylist, kScene}, {kPlaylist})),
         "does not match its manifest"},
        {"file changed", zip(backupEntries({kPlaylist, {kScene.path, "{}"}}, {kPlaylist, kScene})),
         "does not match its manifest"},
        {"dot dot", zip(backupEntries({kPlaylist, {"animations/../../x.json", "{}"}})),
         "outside the device"},
        {"absolute", zip(backupEntries({kPlaylist, {"/tmp/x.json", "{}"}})), "outside the device"},
        {"link", zip(backupEntries({kPlaylist, {"animations/l.json", "/etc/passwd", AE_IFLNK}})),
         "holds a link"},
        {"nested folder", zip(backupEntries({kPlaylist, {"animations/a/b.json", "{}"}})),
         "nested folder"},
        {"outside scenes folder", zip(backupEntries({kPlaylist, {"other/b.json", "{}"}})),
         "outside its scenes folder"},
        {"a playlist over the size limit",
         zip(backupEntries({{"showcard.json", std::string(8 * 1024 * 1024 + 1, ' ')}, kScene})),
         "larger than 8 MB"},
        {"too many files", zip(backupEntries(tooMany)), "more than 10000 files"},
        {"no playlist", zip(backupEntries({kScene})), "no playlist"},
        {"a temporary file's name",
         zip(backupEntries({kPlaylist, {"animations/.new.json.tmp-AbC123", "{}"}})),
         "named like the app's temporary files"},
        {"a restore's temporary file's name",
         zip(backupEntries({kPlaylist, {"animations/.restore-new.json-AbC123", "{}"}})),
         "named like the app's temporary files"},
        // Refused from the headers and the manifest alone, without reading the entries.
        {"large entries and no manifest", zip(manyLargeEntries()), "no manifest"},
    };
    // The cases share one device and one archive path. Each make overwrites bad.zip, and the check
    // that the device is unchanged keeps one case from affecting the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = home / "bad.zip";
        c.make(archive);
        const std::string said = failureOf([&] { previewRestore(device.path(), archive); });
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(deviceFiles(device.path()), before);
    }
}

// Backups of earlier versions were written by libarchive's zip writer: sizes and CRC in a
// descriptor after each entry's bytes, and a name beyond ASCII marked as UTF-8 when the app
// ran in a UTF-8 locale (it always does) or left unmarked (a program in the "C" locale). They
// restore as they did.
TEST(BackupRestoreTest, BackupsOfEarlierVersionsStillRestore) {
    const Entry accented{"animations/caf\xc3\xa9.json", R"({"name": "Caf\u00e9"})"};
    const Entry plain{"animations/sunrise.json", R"({"name": "Sunrise", "frames": []})"};
    const Entry playlist{"showcard.json",
                         R"({"scenes": "animations", "order": ["café", "sunrise"]})"};
    for (const bool utf8Locale : {true, false}) {
        SCOPED_TRACE(utf8Locale ? "written in a UTF-8 locale" : "written in the C locale");
        TempDir device, home;
        const std::string archive = home / "earlier.zip";
        {
            const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
            ASSERT_TRUE(utf8);
            // uselocale changes the calling thread only and returns the locale it replaced, which
            // is not null on success. Null therefore means that nothing was switched and nothing
            // needs putting back.
            const locale_t former = utf8Locale ? uselocale(utf8) : nullptr;
            writeZip(archive, backupEntries({playlist, accented, plain}));
            if (former)
                uselocale(former);
            // The thread has to be off this locale before it is freed, as using a freed locale is
            // undefined.
            freelocale(utf8);
        }
        // The locale is back to its former state here, so reading the name does not rely on a
        // UTF-8 locale. The device is an empty folder: a restore, unlike a backup, works without a
        // playlist on it.
        const RestorePreview preview = previewRestore(device.path(), archive);
        const RestoreOutcome outcome =
            applyRestore(device.path(), preview.backup, preview.plan, false);
        ASSERT_FALSE(outcome.failure) << *outcome.failure;
        EXPECT_EQ(deviceFiles(device.path()),
                  (std::map<std::string, std::string>{{playlist.path, playlist.bytes},
                                                      {accented.path, accented.bytes},
                                                      {plain.path, plain.bytes}}));
    }
}

// What a tool that reads a zip archive front to back sees of a backup (the restore reads its
// central directory instead): each entry's local header alone gives its name, size and CRC,
// which the reader checks, and the time the backup was made, in the format's 2-second steps.
TEST(BackupRestoreTest, ABackupReadsFrontToBackFromItsLocalHeaders) {
    TempDir device, home;
    makeDevice(device);
    device.write("animations/caf\xc3\xa9.json", R"({"name": "Café"})");
    // The clock is read on both sides of the backup, which bounds the times its entries may carry.
    const std::time_t before = std::time(nullptr);
    writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    const std::time_t after = std::time(nullptr);

    auto expected = deviceFiles(device.path());
    expected.erase("elsewhere.txt");
    std::map<std::string, std::string> read;
    archive* zip = archive_read_new();
    // Enables the streaming zip reader alone. The seekable one would take names and sizes from the
    // central directory and hide a faulty local header.
    archive_read_support_format_zip_streamable(zip);
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // libarchive converts entry names to the current locale, so the name with é needs a UTF-8 one
    // to come out as the bytes that deviceFiles reports.
    const locale_t former = uselocale(utf8);
    ASSERT_EQ(archive_read_open_filename(zip, (home / "b.zip").c_str(), 4096), ARCHIVE_OK);
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(zip, &entry)) == ARCHIVE_OK) {
        const std::string path = archive_entry_pathname(entry);
        // A size put in a descriptor after the data would not be known yet at this point, so this
        // fails unless the local header carries it.
        ASSERT_TRUE(archive_entry_size_is_set(entry)) << path;
        std::string bytes(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
        EXPECT_EQ(archive_read_data(zip, bytes.data(), bytes.size()),
                  static_cast<la_ssize_t>(bytes.size()))
            << path << ": " << archive_error_string(zip);
        // Reading one byte past the stated size must give 0, the end of the entry. It shows that
        // no data follows, and takes the reader to the point where a wrong CRC is reported as a
        // negative result.
        char more;
        EXPECT_EQ(archive_read_data(zip, &more, 1), 0) << path << ": " << archive_error_string(zip);
        // Stored times are in 2-second steps: a backup made at second 101 may be marked 100, which
        // is still at least 101 - 2. Rounding down cannot pass the upper bound.
        EXPECT_GE(archive_entry_mtime(entry), before - 2) << path;
        EXPECT_LE(archive_entry_mtime(entry), after) << path;
        if (path != "lanternmoth-backup.json")
            read[path] = bytes;
    }
    // The loop also stops on a damaged header, so this tells a proper end from an error.
    EXPECT_EQ(status, ARCHIVE_EOF) << archive_error_string(zip);
    archive_read_free(zip);
    uselocale(former);
    freelocale(utf8);
    EXPECT_EQ(read, expected);
}

TEST(BackupRestoreTest, AWriteFailurePartWayLeavesEveryFileOldOrNew) {
    TempDir device, home;
    makeDevice(device);
    writeDeviceBackup(device.path(), home / "b.zip", kStamp);
    // The two snapshots, this one and changed, are the permitted states: after a failed restore a
    // file must match one or the other.
    const auto backedUp = deviceFiles(device.path());
    device.write("animations/sunrise.json", R"({"name": "Dawn"})");
    device.write("animations/clock.json", R"({"name": "Tick"})");
    std::filesystem::remove(device / "animations/notes.txt");
    device.write("showcard.json", R"({"order": ["clock"]})");
    const auto changed = deviceFiles(device.path());

    // Four files need a rename: sunrise, clock, the deleted notes.txt and the playlist. The rounds
    // therefore fail each of them in turn.
    for (int failAt = 1; failAt <= 4; ++failAt) {
        SCOPED_TRACE(failAt);
        // Undoes what the previous round managed to restore. Writing cannot take away notes.txt,
        // which changed does not hold, so it is removed separately.
        for (const auto& [path, content] : changed)
            device.write(path, content);
        std::filesystem::remove(device / "animations/notes.txt");
        const RestorePreview preview = previewRestore(device.path(), home / "b.zip");
        // The drive fails the failAt-th rename.
        RestoreSeams seams;
        int renames = 0;
        // The counter is captured by reference and starts again with each round's seams. Both
        // names are relative to the one open folder, as renameat expects.
        seams.rename = [&renames, failAt](int folder, const char* from, const char* to) {
            if (++renames == failAt) {
                // The failure is reported as the system call would, with -1 and errno, and EIO is
                // where the "Input/output error" in the message comes from.
                errno = EIO;
                return -1;
            }
            return ::renameat(folder, from, folder, to);
        };
        const RestoreOutcome outcome =
            applyRestore(device.path(), preview.backup, preview.plan, false, seams);
        ASSERT_TRUE(outcome.failure);
        EXPECT_NE(outcome.failure->find("Input/output error"), std::string::npos);
        // One entry is reported per rename that succeeded: when the third fails, two files are
        // done.
        EXPECT_EQ(outcome.done.size(), static_cast<std::size_t>(failAt - 1));
        const auto now = deviceFiles(device.path());
        // A temporary file left behind is in neither snapshot, so it fails this check just as a
        // half-written scene would.
        for (const auto& [path, content] : now) {
            const bool old = changed.count(path) && changed.at(path) == content;
            const bool restored = backedUp.count(path) && backedUp.at(path) == content;
            EXPECT_TRUE(old || restored) << path << " is torn or left over: " << content;
        }
        // The playlist is written last: it still names only scenes the device holds.
        EXPECT_EQ(now.at("showcard.json"), changed.at("showcard.json"));
    }
}

}  // namespace
}  // namespace lanternmoth
