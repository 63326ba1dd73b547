// Backing a device up into one zip archive on the user's computer: the playlist's bytes,
// every regular file of its scenes folder under its own name, and a manifest.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lanternmoth {

struct BackupStamp {
    std::string appVersion;
    std::string created;  // UTC, "2024-05-01T12:00:00Z"
};

// The current time in the manifest's form.
std::string backupTimeNow();

struct BackupSummary {
    std::size_t sceneFiles = 0;  // in the archive, beside the playlist
    std::uint64_t bytes = 0;     // of the playlist and the scene files
    // An entry of the scenes folder the archive does not hold, and why: a link, a folder,
    // a pipe or another special file, or a file that could not be read.
    struct LeftOut {
        std::string name;
        std::string why;  // said of it: "is a link", "could not be read: Input/output error"
        bool operator==(const LeftOut&) const = default;
    };
    std::vector<LeftOut> leftOut;
};

// Seams for tests: a read fault the machine cannot make on demand.
struct BackupSeams {
    // read(2) of the device's file `name` (the playlist or a scene file); the system's when
    // empty.
    std::function<ssize_t(const std::string& name, int fd, void* into, std::size_t room)> read;
};

// Copies each file byte for byte, whatever its size, a piece at a time: every file is
// opened by its name in its folder, held open relative to the device's root, never through
// a link, and read once, compressed into a hidden spool file beside the archive, so that a
// file whose read fails part-way is left out whole. The archive is then written to a hidden
// temporary file beside `archivePath`, flushed and renamed over `archivePath` only when
// complete, so a failed or interrupted backup never leaves a half-written archive under the
// user's name (nor harms one that was there).
// Throws BackupProblem, worded for the user, when the device has no playlist, it cannot be
// read or it is larger than a restore takes (kBackupMaxFileBytes), its scenes folder cannot be
// listed, or a scene file's name is one a backup cannot hold (a backslash, not UTF-8), or their
// names together are too long for a manifest a restore reads, or the digest library cannot be
// loaded; DeviceRemovedError when the device goes; and ContentError when the archive cannot be
// written.
BackupSummary writeDeviceBackup(const std::string& devicePath, const std::string& archivePath,
                                const BackupStamp& stamp, const BackupSeams& seams = {});

}  // namespace lanternmoth
