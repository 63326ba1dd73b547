// A restore's journal: written on the device once every new file is written and flushed,
// before the first rename, it lists the renames and removals still to do and goes when they
// are done. A restore stopped part-way (the app killed, the device pulled) is finished from
// it, or left as it is, the next time the device is opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/device_root.h"
#include "content/temporary_file.h"

namespace lanternmoth {

// At the device's root; no reader of scenes or playlists looks at it.
inline constexpr std::string_view kRestoreJournalName = ".lanternmoth-restore";

struct RestoreJournal {
    std::string backupName;  // the archive's file name, for the user
    std::string started;     // UTC, "2024-05-01T12:00:00Z"
    std::string scenesName;  // the scenes folder below the root
    struct Rename {
        std::string from;  // a restore temporary file of the folder
        std::string to;
    };
    std::vector<Rename> sceneRenames;
    std::optional<std::string> playlistFrom;  // the playlist's temporary file in the root
    std::vector<std::string> removals;        // scene files of the folder to remove

    std::string toText() const;
    // Nothing when the text is not a journal this app wrote, or names anything but plain
    // names of the folder (a journal is read off a device: it is outside input).
    static std::optional<RestoreJournal> fromText(std::string_view text);
};

// The journal on the device: nothing when there is none; a journal that cannot be read
// counts as one that lists nothing still to do.
struct FoundJournal {
    std::optional<RestoreJournal> journal;
};
std::optional<FoundJournal> findRestoreJournal(const DeviceRoot& root);

// Writes the journal atomically and durably (a temporary file, flushed, renamed, the root
// flushed).
void writeRestoreJournal(const DeviceRoot& root, const RestoreJournal& journal);
// Removes the journal and flushes the root.
void removeRestoreJournal(const DeviceRoot& root);

// Creates a new, empty restore temporary file for `target` in the folder; answers its name
// and an open descriptor for writing.
std::pair<std::string, int> createRestoreTemporaryFile(int folderFd, const std::string& folderPath,
                                                       const std::string& target);
// Removes the folder's restore temporary files (leftovers of a restore stopped before its
// journal was written, or left by the user's choice).
void removeRestoreTemporaryFiles(int folderFd);

// Completes what the journal of the device lists (each rename whose temporary file is
// still there, the playlist last, then the removals), then removes the journal. Throws
// ContentError; DeviceRemovedError when the device goes meanwhile.
void finishInterruptedRestore(const std::string& devicePath);
// Removes the restore's temporary files and the journal: the device stays as the restore
// left it.
void leaveInterruptedRestore(const std::string& devicePath);

}  // namespace lanternmoth
