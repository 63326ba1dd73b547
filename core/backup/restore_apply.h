// Writing a planned restore onto the device, pinned to it and journaled. Every file to
// write is first written as a restore temporary file beside its target, all are flushed
// at once, and a journal listing the renames and removals still to do is written; then the
// scene files are renamed into place, the playlist last (so the gadget never meets a
// playlist that names a scene not yet written), then what the user asked to remove goes
// (so the old playlist never names a removed scene either), and the journal goes. A restore
// stopped part-way by a crash or a pulled device is finished or left from the journal
// (restore_journal.h); a failure the restore sees itself removes what it wrote that was not
// renamed yet, and the journal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_archive.h"
#include "backup/restore_plan.h"

namespace lanternmoth {

struct RestoreOutcome {
    std::vector<std::string> done;       // what was written, in order ("Added sunrise.json")
    std::optional<std::string> failure;  // why it stopped part-way, when it did
};

enum class RestoreStep {
    FilesWritten,     // every new file is written as a temporary file
    Flushed,          // … and flushed to the device
    JournalWritten,   // the journal is on the device
    SceneRenamed,     // one scene file is in place (once for each)
    PlaylistRenamed,  // the playlist is in place
    Removed,          // one scene file the backup lacks is removed (once for each)
};

// Seams for tests: failures and stops at moments the machine cannot produce on demand.
struct RestoreSeams {
    // renameat within one folder; the system's when empty.
    std::function<int(int folderFd, const char* from, const char* to)> rename;
    // Called as each step is reached: a test pulls the device or ends the process there.
    std::function<void(RestoreStep)> reached;
};

// Stops at the first failure: every file is then either as it was or as in the backup,
// and `done` says which changed. A file the plan found byte for byte as in the backup is not
// written again. A device that goes away ends it with "The device was removed." and
// nothing written anywhere else.
RestoreOutcome applyRestore(const std::string& devicePath, const BackupContents& backup,
                            const RestorePlan& plan, bool removeAbsent,
                            const RestoreSeams& seams = {});

}  // namespace lanternmoth
