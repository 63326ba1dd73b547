/*
 * Turns the renames and removals a restore still owes into JSON text and back, creates the
 * temporary files those renames start from, and later completes or abandons what such a list
 * describes. Finishing and leaving both look up the journal at the device's root first and do
 * nothing without one. Renames and removals go through open folder descriptors rather than full
 * paths. The journal is removed as the last step, so a run that stops earlier finds it again and
 * can repeat the rest.
 */
#include "backup/restore_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "backup/backup_format.h"
#include "backup/device_scene_folder.h"
#include "content/json_file.h"
#include "content/pinned_file.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace {

// Names made here must be ones isRestoreTemporaryName accepts: the journal reader and the sweep of
// leftovers recognise the restore's files by that test alone.
constexpr std::string_view kRestorePrefix = ".restore-";
// Counts against the name limit below: 255 less 9 for the prefix, 1 for the hyphen and these 6
// leaves 239 bytes for the target's name.
constexpr std::size_t kSuffixLength = 6;
// Room left in a 255-byte name for the prefix and the suffix.
constexpr std::size_t kTargetRoom = 255 - kRestorePrefix.size() - 1 - kSuffixLength;

std::string randomSuffix() {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Each thread seeds its own generator once, so no lock is needed.
    thread_local std::mt19937 random{std::random_device{}()};
    // Both bounds are included. The array holds 62 characters and a closing zero, so its size is
    // 63 and the last index wanted is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        suffix += kChars[pick(random)];
    return suffix;
}

// A target must not look like a temporary file itself: the sweep that ends a finished restore
// would delete it right after its rename.
bool isPlainTarget(const std::string& name) {
    return isPlainFileName(name) && !isTemporaryFileName(name) && !isRestoreTemporaryName(name);
}

void flush(int fd) {
    ::fsync(fd);  // best effort: the renames have happened; a flush that fails cannot undo them
}

void renameIn(const DeviceRoot& root, int folderFd, const std::string& from, const std::string& to,
              const std::string& folderPath) {
    // Asked before each rename, so that a device that has gone ends the run here and is not
    // reported as a failed rename.
    root.requirePresent();
    if (::renameat(folderFd, from.c_str(), folderFd, to.c_str()) != 0)
        throw fileSystemError("Cannot replace file", folderPath + "/" + to, errno);
}

}  // namespace

std::string RestoreJournal::toText() const {
    Json renames = Json::array();
    for (const Rename& rename : sceneRenames)
        renames.push_back(Json::array({rename.from, rename.to}));
    Json text{{"backup", backupName},
              {"started", started},
              {"scenes", scenesName},
              {"renames", renames},
              {"playlist", playlistFrom ? Json(*playlistFrom) : Json()},
              {"removals", removals}};
    // A device's file name that is not UTF-8 (a removal) is written with U+FFFD in its
    // place: finishing from the journal then leaves that one file, never another.
    return text.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<RestoreJournal> RestoreJournal::fromText(std::string_view text) {
    // A missing key, a value of the wrong type or a rename with fewer than two parts throws, and
    // the catch turns that into no journal. One bad name likewise discards the whole list, so a
    // partly read journal is never acted on.
    try {
        // Read off a device: nested no deeper than any file the app reads.
        const Json json = parseJsonObject(text);
        RestoreJournal journal;
        journal.backupName = json.at("backup").get<std::string>();
        journal.started = json.at("started").get<std::string>();
        journal.scenesName = json.at("scenes").get<std::string>();
        if (!isPlainTarget(journal.scenesName))
            return std::nullopt;
        for (const Json& rename : json.at("renames")) {
            Rename r{rename.at(0).get<std::string>(), rename.at(1).get<std::string>()};
            // The source must carry a restore temporary name and the target must not, so finishing
            // can move the restore's files only onto ordinary names.
            if (!isRestoreTemporaryName(r.from) || !isPlainFileName(r.from) || !isPlainTarget(r.to))
                return std::nullopt;
            journal.sceneRenames.push_back(std::move(r));
        }
        if (!json.at("playlist").is_null()) {
            journal.playlistFrom = json.at("playlist").get<std::string>();
            if (!isRestoreTemporaryName(*journal.playlistFrom) ||
                !isPlainFileName(*journal.playlistFrom))
                return std::nullopt;
        }
        for (const Json& removal : json.at("removals")) {
            journal.removals.push_back(removal.get<std::string>());
            if (!isPlainTarget(journal.removals.back()))
                return std::nullopt;
        }
        return journal;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<FoundJournal> findRestoreJournal(const DeviceRoot& root) {
    const std::string name(kRestoreJournalName);
    // Only a file is a journal: anything else of that name (a folder, a link) is not the
    // app's, and a restore that must write its journal there fails before any rename.
    if (entryKind(root.fd(), name) != EntryKind::File)
        return std::nullopt;
    const std::optional<std::string> text = readFolderFile(PinnedFolder(root), name);
    // The two levels of optional differ: an empty result means no journal, while a FoundJournal
    // with nothing inside means one that is there but unreadable. The second still blocks a new
    // plan until it is finished or left.
    return FoundJournal{text ? RestoreJournal::fromText(*text) : std::nullopt};
}

std::pair<std::string, int> createRestoreTemporaryFile(int folderFd, const std::string& folderPath,
                                                       const std::string& target) {
    // Cut on a whole character: the journal names the file in UTF-8.
    std::size_t length = std::min(target.size(), kTargetRoom);
    // A byte of the form 10xxxxxx continues a character. With a two-byte character at offsets 238
    // and 239 of a longer name, the cut at 239 falls on its second byte and moves back to 238.
    while (length > 0 && length < target.size() &&
           (static_cast<unsigned char>(target[length]) & 0xC0) == 0x80)
        --length;
    const std::string stem(target.substr(0, length));
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string name = std::string(kRestorePrefix) + stem + "-" + randomSuffix();
        // O_EXCL fails on a name that exists, even as a link, so nothing already there is opened.
        // Only that failure earns another try with a new suffix; others are thrown at once. The
        // caller must close the descriptor.
        const int fd = ::openat(folderFd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            return {name, fd};
        if (errno != EEXIST)
            throw fileSystemError("Cannot create temporary file for", folderPath + "/" + target,
                                  errno);
    }
    throw fileSystemError("Cannot create temporary file for", folderPath + "/" + target, EEXIST);
}

void removeRestoreTemporaryFiles(int folderFd) {
    // A separate descriptor is opened because closedir closes the one the listing took over; the
    // caller's folderFd stays open.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    // Names are gathered before any is removed, since deleting entries while the folder is being
    // listed could disturb the listing.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (isRestoreTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        if (entryKind(folderFd, name) == EntryKind::File)
            ::unlinkat(folderFd, name.c_str(), 0);
    }
}

void writeRestoreJournal(const DeviceRoot& root, const RestoreJournal& journal) {
    // The safe writer's create: flushed, renamed where nothing is, the root flushed. Anything
    // already of that name (a folder, a link) fails it before the restore renames anything.
    createPinnedFile(PinnedFolder(root), std::string(kRestoreJournalName), journal.toText());
}

void removeRestoreJournal(const DeviceRoot& root) {
    root.requirePresent();
    // A journal already gone counts as removed.
    if (::unlinkat(root.fd(), std::string(kRestoreJournalName).c_str(), 0) != 0 && errno != ENOENT)
        throw fileSystemError("Cannot remove file",
                              root.path() + "/" + std::string(kRestoreJournalName), errno);
    flush(root.fd());
}

void finishInterruptedRestore(const std::string& devicePath) {
    const DeviceRoot root(devicePath);
    const std::optional<FoundJournal> found = findRestoreJournal(root);
    if (!found)
        return;
    // An unreadable journal names no scenes folder, so only the root is swept and the journal
    // removed.
    if (const std::optional<RestoreJournal>& journal = found->journal) {
        std::optional<DeviceFolder> folder = root.openFolder(journal->scenesName);
        if (folder) {
            for (const RestoreJournal::Rename& rename : journal->sceneRenames) {
                // A temporary file that is gone was renamed before the restore stopped.
                if (entryKind(folder->fd(), rename.from) == EntryKind::File &&
                    entryKind(folder->fd(), rename.to) != EntryKind::Other)
                    renameIn(root, folder->fd(), rename.from, rename.to, folder->path());
            }
            // Flushed before the playlist is renamed, so that a device pulled in between does not
            // keep the new playlist without its scenes.
            flush(folder->fd());
        }
        if (journal->playlistFrom &&
            entryKind(root.fd(), *journal->playlistFrom) == EntryKind::File &&
            entryKind(root.fd(), std::string(kBackupPlaylistName)) != EntryKind::Other) {
            renameIn(root, root.fd(), *journal->playlistFrom, std::string(kBackupPlaylistName),
                     root.path());
            flush(root.fd());
        }
        if (folder) {
            // The playlist is in place by now. A file already gone is passed over, so a repeated
            // run gets through the same list.
            for (const std::string& removal : journal->removals) {
                root.requirePresent();
                if (entryKind(folder->fd(), removal) == EntryKind::File &&
                    ::unlinkat(folder->fd(), removal.c_str(), 0) != 0 && errno != ENOENT)
                    throw fileSystemError("Cannot remove file", folder->path() + "/" + removal,
                                          errno);
            }
            // Must follow the renames, as it deletes the files they start from.
            removeRestoreTemporaryFiles(folder->fd());
            flush(folder->fd());
        }
    }
    removeRestoreTemporaryFiles(root.fd());
    removeRestoreJournal(root);
}

void leaveInterruptedRestore(const std::string& devicePath) {
    const DeviceRoot root(devicePath);
    const std::optional<FoundJournal> found = findRestoreJournal(root);
    if (!found)
        return;
    if (found->journal) {
        if (std::optional<DeviceFolder> folder = root.openFolder(found->journal->scenesName)) {
            // The sweep reports no failure of its own, so the device's presence is checked first.
            root.requirePresent();
            removeRestoreTemporaryFiles(folder->fd());
            flush(folder->fd());
        }
    }
    root.requirePresent();
    removeRestoreTemporaryFiles(root.fd());
    removeRestoreJournal(root);
}

}  // namespace lanternmoth
