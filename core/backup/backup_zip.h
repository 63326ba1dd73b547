// The zip reading the backup reader shares: opening an archive through its central
// directory, and reading one entry's bytes no longer than its header says.
#pragma once

#include <archive.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lanternmoth {

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveFree>;

// "This backup is damaged or incomplete …".
const std::string& damagedBackupText();

// Throws BackupProblem when the file is not a zip archive or cannot be opened as one.
ArchiveReader openZip(const std::string& path);

// The current entry's bytes, which must be exactly `size` long. Throws BackupProblem.
std::string readEntryBytes(archive* reader, std::uint64_t size);

}  // namespace lanternmoth
