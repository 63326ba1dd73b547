// Opening a backup for a restore onto a device: the archive checked and read, and what
// the restore would change, with nothing written.
#pragma once

#include <string>

#include "backup/backup_archive.h"
#include "backup/restore_plan.h"
#include "content/atomic_file.h"

namespace lanternmoth {

struct RestorePreview {
    BackupContents backup;
    RestorePlan plan;
};

// Throws BackupProblem, worded for the user, for an archive that is no sound backup or one
// that cannot go onto this device. The files' sizes are checked against the device's room
// from the archive's headers, before any file is read, so a hostile archive cannot make
// the app hold more than the device could take.
RestorePreview previewRestore(const std::string& devicePath, const std::string& archivePath,
                              const FileReplaceSteps& steps = FileReplaceSteps::system());

}  // namespace lanternmoth
