#include "backup/backup_archive.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "backup/backup_zip.h"
#include "backup/restore_journal.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace {

std::string describe(const std::string& path) {
    return "\"" + path + "\"";
}

// The path's shape: "name" or "folder/name" with plain names (a folder entry ends in "/").
void checkPath(const std::string& path, bool isFolder) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        (path.size() > 1 && path[1] == ':'))
        throw BackupProblem("This backup names a file outside the device (" + describe(path) +
                            "); nothing was restored.");
    std::string rest = path;
    if (isFolder && rest.back() == '/')
        rest.pop_back();
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = rest.find('/', start);
        parts.push_back(
            rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    for (const std::string& part : parts) {
        if (part == "..")
            throw BackupProblem("This backup names a file outside the device (" + describe(path) +
                                "); nothing was restored.");
        if (!isPlainFileName(part))
            throw BackupProblem("This backup holds a path the app does not write (" +
                                describe(path) + ").");
        // Such a file would be taken for a leftover of an interrupted write and swept.
        if (isTemporaryFileName(part) || isRestoreTemporaryName(part))
            throw BackupProblem("This backup holds a file named like the app's temporary files (" +
                                describe(path) + ").");
    }
    if (parts.size() > (isFolder ? 1u : 2u))
        throw BackupProblem("This backup holds a file in a nested folder (" + describe(path) +
                            "), which is not part of a device's scenes.");
}

}  // namespace

const std::string& damagedBackupText() {
    static const std::string text =
        "This backup is damaged or incomplete (it may have been cut short while copying).";
    return text;
}

// A zip archive begins with a local file header, or is an empty one that begins with the
// end of its central directory. Anything else was never a zip archive; a file that begins
// so but cannot be read is a damaged one.
static bool beginsLikeZip(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        throw BackupProblem("Cannot open the backup: the file cannot be read.");
    unsigned char magic[4] = {};
    if (std::fread(magic, 1, 4, file.get()) != 4)
        return false;
    return magic[0] == 'P' && magic[1] == 'K' &&
           ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
}

ArchiveReader::Utf8Names::Utf8Names() {
    // Made once and kept: the locale is the same for every archive.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8)
        former = uselocale(utf8);
}

ArchiveReader::Utf8Names::~Utf8Names() {
    if (former)
        uselocale(former);
}

ArchiveReader::ArchiveReader(const std::string& path) : _library(archiveFunctions()) {
    if (!beginsLikeZip(path))
        throw BackupProblem("This file is not a backup: it is not a zip archive.");
    _archive = _library.readNew();
    // The seekable reader takes the entries from the central directory at the end of the
    // file, so an archive cut short is refused before anything of it is used, and an entry
    // that is skipped is not decompressed.
    if (!_archive || _library.readSupportFormatZipSeekable(_archive) != ARCHIVE_OK ||
        _library.readOpenFilename(_archive, path.c_str(), 64 * 1024) != ARCHIVE_OK) {
        if (_archive)
            _library.readFree(_archive);
        throw BackupProblem(damagedBackupText());
    }
}

ArchiveReader::~ArchiveReader() {
    _library.readFree(_archive);
}

std::string readEntryBytes(const ArchiveReader& reader, std::uint64_t size) {
    std::string bytes;
    bytes.resize(size);
    std::size_t filled = 0;
    while (true) {
        // One byte of room beyond the declared size shows a file longer than it says.
        char spare;
        void* into = filled < bytes.size() ? bytes.data() + filled : &spare;
        const std::size_t room = filled < bytes.size() ? bytes.size() - filled : 1;
        const la_ssize_t got = reader.library().readData(reader.get(), into, room);
        if (got < 0)
            throw BackupProblem(damagedBackupText());
        if (got == 0)
            break;
        if (filled >= bytes.size())
            throw BackupProblem(damagedBackupText());
        filled += static_cast<std::size_t>(got);
    }
    if (filled != bytes.size())
        throw BackupProblem(damagedBackupText());
    return bytes;
}

std::vector<BackupEntry> listBackupArchive(const std::string& archivePath) {
    const ArchiveReader reader(archivePath);
    const ArchiveFunctions& library = reader.library();
    std::vector<BackupEntry> listing;
    std::set<std::string> seen;
    std::size_t entries = 0;
    archive_entry* entry = nullptr;
    int status;
    while ((status = library.readNextHeader(reader.get(), &entry)) == ARCHIVE_OK) {
        if (++entries > kBackupMaxEntries)
            throw BackupProblem("This backup holds more than " + std::to_string(kBackupMaxFiles) +
                                " files, more than a device's backup can hold.");
        const char* name = library.entryPathname(entry);
        if (!name)
            throw BackupProblem(damagedBackupText());
        const std::string path = name;
        const auto type = library.entryFiletype(entry);
        if (type == AE_IFLNK || library.entryHardlink(entry) || library.entrySymlink(entry))
            throw BackupProblem("This backup holds a link (" + describe(path) +
                                "); a backup holds only files.");
        if (type == AE_IFDIR) {
            checkPath(path, true);
            continue;
        }
        if (type != AE_IFREG)
            throw BackupProblem("This backup holds something other than a file (" + describe(path) +
                                ").");
        if (library.entryIsEncrypted(entry))
            throw BackupProblem("This backup holds an encrypted file (" + describe(path) + ").");
        checkPath(path, false);
        if (!library.entrySizeIsSet(entry))
            throw BackupProblem(damagedBackupText());
        const auto size = static_cast<std::uint64_t>(library.entrySize(entry));
        if (size > kBackupMaxFileBytes && path.find('/') == std::string::npos)
            throw BackupProblem("The file " + describe(path) + " in this backup is larger than " +
                                std::to_string(kBackupMaxFileBytes / (1024 * 1024)) +
                                " MB, more than a playlist can be.");
        if (!seen.insert(path).second)
            throw BackupProblem("This backup holds " + describe(path) + " twice.");
        listing.push_back({path, size});
        library.readDataSkip(reader.get());
    }
    if (status != ARCHIVE_EOF)
        throw BackupProblem(damagedBackupText());
    return listing;
}

}  // namespace lanternmoth
