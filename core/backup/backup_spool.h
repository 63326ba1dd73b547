// The device's files as a backup reads them, compressed on the way into a hidden file beside
// the archive: each file is read once, and what a file's read gave before it failed is cut
// off again, so the archive holds whole files only. The archive is written from it once
// every file is read (its manifest, which goes first, lists them all).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup/device_backup.h"
#include "backup/zip_deflate.h"

namespace lanternmoth {

class ZipWriter;

class BackupSpool {
public:
    struct Piece {
        std::string path;      // in the archive
        std::uint64_t at = 0;  // where its compressed bytes begin in the spool
        ZipEntrySums sums;
        std::string sha256;
    };

    // An unnamed file in the archive's folder: a backup killed half-way leaves nothing of
    // it behind, however much of the device it held.
    explicit BackupSpool(const std::string& archivePath);
    ~BackupSpool();
    BackupSpool(const BackupSpool&) = delete;
    BackupSpool& operator=(const BackupSpool&) = delete;

    // Copies the regular file `name` of the folder to the end of the spool as the archive's
    // `path`. Answers why it was not copied ("could not be read: …"; the spool is as
    // before), or empty. With `whole`, the file's bytes are kept there too when they are at
    // most `wholeLimit` long (else it is left empty).
    std::string take(int folderFd, const std::string& name, const std::string& path,
                     const BackupSeams& seams, std::optional<std::string>* whole = nullptr,
                     std::uint64_t wholeLimit = 0);

    const std::vector<Piece>& pieces() const { return _pieces; }

    // Hands the piece to `zip` as one entry.
    void copyTo(const Piece& piece, ZipWriter& zip) const;

    // The compressor the spool's files went through, for the archive's other entries.
    ZipDeflate& deflate() { return _deflate; }

private:
    void append(std::string_view compressed);
    void cutBackTo(std::uint64_t end);
    void writeOut();

    int _fd = -1;
    std::string _target;
    // The spool's bytes from _written on are still in memory: a small backup never writes
    // its spool at all, a large one writes it in large pieces.
    std::uint64_t _written = 0;
    std::string _tail;
    std::vector<Piece> _pieces;
    ZipDeflate _deflate;
};

}  // namespace lanternmoth
