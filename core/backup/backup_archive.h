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

// The checked contents of a backup. Only the playlist's bytes are held: a scene file is
// read again from the archive when it is written, a piece at a time, so memory stays
// bounded however large the archive and its files are.
struct BackupContents {
    std::string archivePath;
    BackupManifest manifest;
    std::string playlist;  // showcard.json's bytes
    struct Scene {
        std::string fileName;
        std::uint64_t size = 0;
        std::string sha256;
        std::string label;      // the name it is shown under, looked up by file name
        std::string shownName;  // the name an order entry of it is shown under
    };
    std::vector<Scene> scenes;  // in the manifest's order
};

// Lists the archive's files from their headers alone. Throws BackupProblem when the file
// is not a zip archive, is damaged or incomplete, holds a link, a folder other than one
// for the scene files, a path that is absolute, climbs with "..", or has more than one
// folder level, a name of the app's temporary files, an encrypted entry, a manifest or
// playlist over kBackupMaxFileBytes, two entries of one name, or more than kBackupMaxEntries
// entries.
std::vector<BackupEntry> listBackupArchive(const std::string& archivePath);

// Checks the files of a listing made by listBackupArchive against the archive's manifest,
// which is read first: present, listing exactly the archive's files with their sizes, and
// naming a scenes folder that holds every scene file. Only then is each file read, one at
// a time, and checked against its SHA-256 digest; a playlist that can be decoded must name
// the scenes folder too. Throws BackupProblem.
BackupContents readBackupArchive(const std::string& archivePath,
                                 const std::vector<BackupEntry>& listing);

// One scene file's bytes as they come out of the archive, a piece at a time.
class BackupFileStream {
public:
    virtual ~BackupFileStream() = default;
    // Fills `into` with up to `room` bytes; answers how many, 0 at the file's end. Throws
    // BackupProblem when the archive is damaged there.
    virtual std::size_t read(char* into, std::size_t room) = 0;
};

// Reads the scene files of checked contents from the archive again, one at a time, and
// hands each wanted one to `take` to read from; once `take` returns, the file is checked
// against its size and digest (what `take` left unread is read for that). Memory holds a
// piece of one file at a time, however large. Throws BackupProblem when the archive no
// longer matches (it changed since it was checked): what `take` wrote of that file must
// then not be kept.
void readBackupScenes(
    const BackupContents& contents, const std::function<bool(const BackupContents::Scene&)>& wanted,
    const std::function<void(const BackupContents::Scene&, BackupFileStream&)>& take);

}  // namespace lanternmoth
