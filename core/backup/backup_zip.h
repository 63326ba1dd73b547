// The zip reading the backup reader shares: opening an archive through its central
// directory, and reading one entry's bytes no longer than its header says.
#pragma once

#include <locale.h>

#include <cstdint>
#include <string>

#include "backup/backup_libraries.h"

namespace lanternmoth {

// A zip archive open for reading through its central directory, on one thread. Throws
// BackupProblem when the file is not a zip archive or cannot be opened as one, or when the
// archive library cannot be loaded.
class ArchiveReader {
public:
    explicit ArchiveReader(const std::string& path);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    archive* get() const { return _archive; }
    const ArchiveFunctions& library() const { return _library; }

private:
    // While the archive is open, its thread's character type is UTF-8: libarchive turns an
    // entry's name into the thread's character set, and a name marked as UTF-8 (a backup's
    // names with letters beyond ASCII are) would not come through one without such letters
    // (the "C" locale of a program that never chose one).
    struct Utf8Names {
        Utf8Names();
        ~Utf8Names();
        locale_t former = nullptr;
    };
    const ArchiveFunctions& _library;
    Utf8Names _utf8Names;
    archive* _archive = nullptr;
};

// "This backup is damaged or incomplete …".
const std::string& damagedBackupText();

// The current entry's bytes, which must be exactly `size` long. Throws BackupProblem.
std::string readEntryBytes(const ArchiveReader& reader, std::uint64_t size);

}  // namespace lanternmoth
