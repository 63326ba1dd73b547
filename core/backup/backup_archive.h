// Reading a backup archive for a restore, trusting nothing in it: every entry's path, kind
// and size is checked before any file's bytes are read, and every file against the manifest
// afterwards. Nothing here touches a device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backup/backup_format.h"

namespace lanternmoth {

// An entry of the archive, as its header describes it.
struct BackupEntry {
    std::string path;
    std::uint64_t size = 0;
};

// The checked contents of a backup.
struct BackupContents {
    BackupManifest manifest;
    std::string playlist;  // showcard.json's bytes
    struct Scene {
        std::string fileName;
        std::string bytes;
        std::string sha256;
    };
    std::vector<Scene> scenes;  // in the manifest's order
};

// Lists the archive's files from their headers alone. Throws BackupProblem when the file
// is not a zip archive, is damaged or incomplete, holds a link, a folder other than one
// for the scene files, a path that is absolute, climbs with "..", or has more than one
// folder level, an encrypted entry, a file over kBackupMaxFileBytes, two entries of one
// name, or more than kBackupMaxFiles entries.
std::vector<BackupEntry> listBackupArchive(const std::string& archivePath);

// Reads the files of a listing made by listBackupArchive and checks them against the
// manifest: present, listing exactly the archive's files with their sizes and SHA-256
// digests, naming a scenes folder that holds every scene file, and a playlist that (when it
// can be decoded) names that folder too. Throws BackupProblem.
BackupContents readBackupArchive(const std::string& archivePath,
                                 const std::vector<BackupEntry>& listing);

}  // namespace lanternmoth
