// Writing a planned restore onto the device: the scene files first, each replaced or
// created atomically, the playlist last, so the gadget never meets a playlist that names
// a scene not yet written; scenes the user asked to remove go after the playlist, so the
// old playlist never names a removed scene either.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backup/backup_archive.h"
#include "backup/restore_plan.h"
#include "content/atomic_file.h"

namespace lanternmoth {

struct RestoreOutcome {
    std::vector<std::string> done;     // what was written, in order ("Added sunrise.json")
    std::optional<std::string> failure;  // why it stopped part-way, when it did
};

// Stops at the first failure: every file is then either as it was or as in the backup,
// and `done` says which changed. A file that is already byte for byte as in the backup is
// not written again.
RestoreOutcome applyRestore(const std::string& devicePath, const BackupContents& backup,
                            const RestorePlan& plan, bool removeAbsent,
                            const FileReplaceSteps& steps = FileReplaceSteps::system());

}  // namespace lanternmoth
