// Writing a backup's zip archive: each entry's local header and its deflated bytes, then the
// central directory that readers take the entries from. The bytes arrive compressed
// already (ZipDeflate), so the archive is written in one pass through a small buffer.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "backup/zip_deflate.h"

namespace lanternmoth {

class ZipWriter {
public:
    // Writes to the open file `fd` from its start; `target` names the archive in messages.
    // Every entry is stamped `modified`. Throws ContentError "Cannot write the backup
    // <target>: <reason>" here and below.
    ZipWriter(int fd, std::string target, std::time_t modified);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts the file `path` (UTF-8) deflated as `sums` says; write() then hands in exactly
    // sums.compressedSize bytes of its deflate stream.
    void begin(const std::string& path, const ZipEntrySums& sums);
    void write(std::string_view compressed);
    // A whole file at once, compressed with `deflate`.
    void add(const std::string& path, std::string_view bytes, ZipDeflate& deflate);
    // The central directory and the archive's end; the file is written out (not flushed).
    void close();

private:
    struct Written {
        std::string path;
        ZipEntrySums sums;
        std::uint64_t offset = 0;  // of its local header
    };
    void requireEntryComplete() const;
    void put(std::string_view bytes);
    void flush();

    int _fd;
    std::string _target;
    std::uint16_t _dosTime = 0, _dosDate = 0;
    std::uint32_t _unixTime = 0;
    std::vector<Written> _entries;
    std::uint64_t _offset = 0;     // of the next byte put
    std::uint64_t _remaining = 0;  // of the current entry's compressed bytes
    std::string _buffer;
};

}  // namespace lanternmoth
