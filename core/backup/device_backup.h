// Backing a device up into one zip archive on the user's computer: the playlist's bytes,
// every scene file of its scenes folder under its own name, and a manifest.
#pragma once

#include <cstdint>
#include <string>

namespace lanternmoth {

struct BackupStamp {
    std::string appVersion;
    std::string created;  // UTC, "2024-05-01T12:00:00Z"
};

// The current time in the manifest's form.
std::string backupTimeNow();

struct BackupSummary {
    std::size_t sceneFiles = 0;
    std::uint64_t bytes = 0;  // of the playlist and the scene files
};

// Writes the archive to a hidden temporary file beside `archivePath`, flushes it and
// renames it over `archivePath` only when it is complete, so a failed or interrupted backup
// never leaves a half-written archive under the user's name (nor harms one that was there).
// Throws BackupProblem, worded for the user, when the device has no playlist, its scenes
// folder cannot be listed, a file cannot be read or is over the limit, or a scene file's
// name is one a backup cannot hold (a backslash, not UTF-8); throws ContentError
// when the archive cannot be written.
BackupSummary writeDeviceBackup(const std::string& devicePath, const std::string& archivePath,
                                const BackupStamp& stamp);

}  // namespace lanternmoth
