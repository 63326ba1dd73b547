// What the user is told when a backup is written: how many files went into it, how much,
// where, and by name each file of the device it left out and why.
#pragma once

#include <string>

#include "backup/device_backup.h"

namespace lanternmoth {

// "Backed up 217 files (78.0 KB) to ~/Documents/LANTERNMOTH-….zip." or, when files were
// left out, "Backed up 216 of 217 files (…) to …; big.json could not be read: Input/output
// error." The files are the playlist and the scenes folder's entries. `shownPath` is the
// archive as the user knows it.
std::string backupReport(const BackupSummary& summary, const std::string& shownPath);

}  // namespace lanternmoth
