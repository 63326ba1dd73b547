// What a restore will change on a device, worked out before anything is written, so the
// user sees it first: scene files added, replaced, left alone and (when asked) removed,
// and the playlist's order before and after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backup/backup_archive.h"
#include "content/atomic_file.h"
#include "content/device_root.h"

namespace lanternmoth {

struct RestorePlan {
    struct Scene {
        std::string fileName;  // as in the backup
        // Its name on the device: the backup's, or on a device that ignores letter case,
        // the name of the device's file it replaces, in that file's own case.
        std::string deviceName;
        std::string label;        // what the scene is shown as (from the backup when it has it)
        std::string formerLabel;  // replaced: what the device's file is shown as now
    };
    std::string scenesName;            // the backup's scenes folder, on the device
    bool createsScenesFolder = false;  // the device has no folder of that name yet
    DeviceRoot::Identity device;       // the device the plan was made on
    std::vector<Scene> added;          // in the backup, not on the device
    std::vector<Scene> replaced;       // on both, with other bytes
    std::vector<Scene> unchanged;      // on both, byte for byte the same
    std::vector<Scene> removable;      // on the device, not in the backup: removed only on request
    std::vector<std::string> playlistBefore;  // the device's order as the editor shows it
    std::vector<std::string> playlistAfter;   // the backup's order, the same way
    bool playlistBeforeReadable = true;
    bool playlistAfterReadable = true;
    bool playlistChanges = true;  // the playlist's bytes differ from the device's
    std::uint64_t bytesToWrite = 0;
};

// Compares the backup with the device, listing and reading the device's files without
// following a link, each at most once. Throws
// BackupProblem when the backup's scenes folder or one of its files would lie off the
// device (a link of that name), a file of that name on the device is not a file, the
// device ignores letter case and the backup holds two names it cannot tell apart, a
// restore that stopped part-way is still to be finished, or the device has not room
// enough for every file the restore writes at once (the old files stay until the
// renames). Throws DeviceRemovedError when the device is not there.
RestorePlan planRestore(const std::string& devicePath, const BackupContents& backup,
                        const FileReplaceSteps& steps = FileReplaceSteps::system());

}  // namespace lanternmoth
