/*
 * Writes a zip archive front to back, never returning to bytes already put. For each file begin()
 * puts a local header and write() the compressed bytes after it, add() doing both for bytes held
 * whole; close() then builds the central directory from the remembered entries. All output passes
 * through put(), whose running _offset supplies the positions the directory records. Because a
 * header comes before its data, an entry's sums must be known first, and _remaining holds the data
 * to them.
 */
#include "backup/zip_writer.h"

#include <unistd.h>

#include <cerrno>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

// The zip format's records, as its specification lays them out (all little-endian).
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kFlagUtf8Name = 0x0800;
// "2.0": deflate; "4.5": the 64-bit sizes and offsets of zip64, needed only past 4 GiB.
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;
// The high byte names the system (3 is Unix) and the low byte takes a version: with 45 the field
// is 0x032D.
constexpr std::uint16_t kMadeOnUnix = 3 << 8;
// Unix keeps the file mode in the upper half of the external attributes; without it an unpacked
// file could end up with no permissions.
constexpr std::uint32_t kRegularFileReadableByAll = 0100644u << 16;
constexpr std::uint16_t kExtendedTimestampTag = 0x5455;
constexpr std::uint16_t kZip64Tag = 0x0001;
constexpr std::uint32_t kNo32 = 0xFFFFFFFF;  // "the value is in the zip64 field"
constexpr std::uint16_t kNo16 = 0xFFFF;
// Written out in pieces of about this size.
constexpr std::size_t kZipFlushAt = 256 * 1024;

void zipLe16(std::string& to, std::uint16_t v) {
    to.push_back(static_cast<char>(v & 0xFF));
    to.push_back(static_cast<char>(v >> 8));
}
// Low half first, so 0x04034b50 comes out as the bytes 50 4B 03 04, the "PK" that opens a zip
// file.
void zipLe32(std::string& to, std::uint32_t v) {
    zipLe16(to, static_cast<std::uint16_t>(v & 0xFFFF));
    zipLe16(to, static_cast<std::uint16_t>(v >> 16));
}
void zipLe64(std::string& to, std::uint64_t v) {
    zipLe32(to, static_cast<std::uint32_t>(v & 0xFFFFFFFF));
    zipLe32(to, static_cast<std::uint32_t>(v >> 32));
}

// 0xFFFFFFFF itself counts as too large, because in a 32-bit field it is the marker; 0xFFFFFFFE is
// the last value stored directly.
bool needs64(std::uint64_t v) {
    return v >= kNo32;
}
std::uint32_t or32(std::uint64_t v) {
    return needs64(v) ? kNo32 : static_cast<std::uint32_t>(v);
}

bool isAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The modification time in seconds since 1970 (UTC), beside the DOS time of the headers,
// which has neither a zone nor odd seconds.
void appendExtendedTimestamp(std::string& extra, std::uint32_t unixTime) {
    zipLe16(extra, kExtendedTimestampTag);
    // The length of what follows: one flag byte and four bytes of time.
    zipLe16(extra, 5);
    extra.push_back(1);  // the modification time follows
    zipLe32(extra, unixTime);
}

}  // namespace

ZipWriter::ZipWriter(int fd, std::string target, std::time_t modified)
    : _fd(fd), _target(std::move(target)), _unixTime(static_cast<std::uint32_t>(modified)) {
    // Local time, in 2-second steps, from 1980 (the format's first year) on.
    std::tm local{};
    localtime_r(&modified, &local);
    if (local.tm_year < 80) {
        local = std::tm{};
        local.tm_mday = 1;
        local.tm_year = 80;
    }
    // Seven bits of year since 1980, four of month, five of day: 15 March 2024 is 44 << 9 | 3 << 5
    // | 15 = 0x586F.
    _dosDate = static_cast<std::uint16_t>(((local.tm_year - 80) & 0x7F) << 9 |
                                          (local.tm_mon + 1) << 5 | local.tm_mday);
    // Five bits of hour, six of minute, five of halved seconds: 13:45:31 becomes 13 << 11 | 45 <<
    // 5 | 15 = 0x6DAF, which reads back as 13:45:30.
    _dosTime =
        static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    // put() appends before it checks the size, so the extra 64 KiB lets a piece as large as
    // ZipDeflate's output buffer land without a reallocation.
    _buffer.reserve(kZipFlushAt + 64 * 1024);
}

void ZipWriter::begin(const std::string& path, const ZipEntrySums& sums) {
    requireEntryComplete();
    // Taken before the header is put, so _offset is still the position where that header starts.
    _entries.push_back({path, sums, _offset});
    const bool zip64 = needs64(sums.size) || needs64(sums.compressedSize);
    std::string extra;
    appendExtendedTimestamp(extra, _unixTime);
    if (zip64) {
        // In a local header both sizes go together.
        zipLe16(extra, kZip64Tag);
        zipLe16(extra, 16);
        // The uncompressed size comes first here, the reverse of the header's own 32-bit fields
        // below.
        zipLe64(extra, sums.size);
        zipLe64(extra, sums.compressedSize);
    }
    std::string header;
    zipLe32(header, kLocalHeaderSignature);
    zipLe16(header, zip64 ? kVersionZip64 : kVersionDeflate);
    // ASCII names read the same in either encoding, so only other names need the flag.
    zipLe16(header, isAscii(path) ? 0 : kFlagUtf8Name);
    zipLe16(header, kMethodDeflate);
    zipLe16(header, _dosTime);
    zipLe16(header, _dosDate);
    zipLe32(header, sums.crc32);
    zipLe32(header, zip64 ? kNo32 : static_cast<std::uint32_t>(sums.compressedSize));
    zipLe32(header, zip64 ? kNo32 : static_cast<std::uint32_t>(sums.size));
    zipLe16(header, static_cast<std::uint16_t>(path.size()));
    zipLe16(header, static_cast<std::uint16_t>(extra.size()));
    header += path;
    header += extra;
    put(header);
    // Set after put(header), which does not draw on it: only bytes given to write() count.
    _remaining = sums.compressedSize;
}

void ZipWriter::write(std::string_view compressed) {
    // Checked before anything is put, and against what earlier calls left over, so an entry may
    // arrive in many pieces.
    if (compressed.size() > _remaining)
        throw ContentError("Cannot write the backup " + _target +
                           ": a file's compressed bytes are longer than its entry says");
    _remaining -= compressed.size();
    put(compressed);
}

// The compressed bytes are held in memory until finish() gives the sums, since begin() must write
// those ahead of the data.
void ZipWriter::add(const std::string& path, std::string_view bytes, ZipDeflate& deflate) {
    std::string compressed;
    deflate.begin();
    const ZipDeflate::Sink keep = [&](std::string_view piece) { compressed.append(piece); };
    deflate.add(bytes, keep);
    const ZipEntrySums sums = deflate.finish(keep);
    begin(path, sums);
    write(compressed);
}

// Must come last: it puts the directory and writes out what is still buffered. The descriptor
// stays open for its owner.
void ZipWriter::close() {
    requireEntryComplete();
    const std::uint64_t directoryStart = _offset;
    for (const Written& entry : _entries) {
        const ZipEntrySums& sums = entry.sums;
        // Only the values that do not fit in 32 bits go into the zip64 field, in this order.
        std::string wide;
        // A file of 5 GiB that compresses to 3 GiB and starts at 6 GiB stores its size and offset
        // here, 16 bytes; its compressed size stays in the 32-bit field.
        if (needs64(sums.size))
            zipLe64(wide, sums.size);
        if (needs64(sums.compressedSize))
            zipLe64(wide, sums.compressedSize);
        if (needs64(entry.offset))
            zipLe64(wide, entry.offset);
        std::string extra;
        appendExtendedTimestamp(extra, _unixTime);
        if (!wide.empty()) {
            zipLe16(extra, kZip64Tag);
            zipLe16(extra, static_cast<std::uint16_t>(wide.size()));
            extra += wide;
        }
        // May differ from the local header's version: a small file that starts past 4 GiB needs
        // zip64 here, for its offset alone.
        const std::uint16_t version = wide.empty() ? kVersionDeflate : kVersionZip64;
        std::string header;
        zipLe32(header, kCentralHeaderSignature);
        zipLe16(header, kMadeOnUnix | version);
        zipLe16(header, version);
        zipLe16(header, isAscii(entry.path) ? 0 : kFlagUtf8Name);
        zipLe16(header, kMethodDeflate);
        zipLe16(header, _dosTime);
        zipLe16(header, _dosDate);
        zipLe32(header, sums.crc32);
        zipLe32(header, or32(sums.compressedSize));
        zipLe32(header, or32(sums.size));
        zipLe16(header, static_cast<std::uint16_t>(entry.path.size()));
        zipLe16(header, static_cast<std::uint16_t>(extra.size()));
        zipLe16(header, 0);  // no comment
        zipLe16(header, 0);  // the first (and only) disk
        zipLe16(header, 0);  // no internal attributes
        zipLe32(header, kRegularFileReadableByAll);
        zipLe32(header, or32(entry.offset));
        header += entry.path;
        header += extra;
        put(header);
    }
    const std::uint64_t directorySize = _offset - directoryStart;
    const std::uint64_t count = _entries.size();
    std::string end;
    // 65535 entries already need the zip64 records, as that count is the 16-bit marker.
    if (count >= kNo16 || needs64(directoryStart) || needs64(directorySize)) {
        const std::uint64_t zip64EndAt = _offset;
        zipLe32(end, kZip64EndSignature);
        // Two 16-bit, two 32-bit and four 64-bit fields: 4 + 8 + 32 = 44.
        zipLe64(end, 44);  // the record's size after this field
        zipLe16(end, kMadeOnUnix | kVersionZip64);
        zipLe16(end, kVersionZip64);
        zipLe32(end, 0);  // this disk
        zipLe32(end, 0);  // the directory's disk
        zipLe64(end, count);
        zipLe64(end, count);
        zipLe64(end, directorySize);
        zipLe64(end, directoryStart);
        // Readers search from the archive's end, so this fixed-size locator sits just before the
        // plain end record and points back to the zip64 one.
        zipLe32(end, kZip64LocatorSignature);
        zipLe32(end, 0);  // the disk of the zip64 end record
        zipLe64(end, zip64EndAt);
        zipLe32(end, 1);  // disks in all
    }
    const auto count16 = static_cast<std::uint16_t>(count >= kNo16 ? kNo16 : count);
    // Written for every archive, with markers in place of values that do not fit.
    zipLe32(end, kEndSignature);
    zipLe16(end, 0);
    zipLe16(end, 0);
    zipLe16(end, count16);
    zipLe16(end, count16);
    zipLe32(end, or32(directorySize));
    zipLe32(end, or32(directoryStart));
    zipLe16(end, 0);  // no comment
    put(end);
    flush();
}

// _remaining starts at zero, so the first begin(), or a close() with no entries, passes.
void ZipWriter::requireEntryComplete() const {
    if (_remaining != 0)
        throw ContentError("Cannot write the backup " + _target +
                           ": a file's compressed bytes are shorter than its entry says");
}

void ZipWriter::put(std::string_view bytes) {
    // Counts bytes when they are buffered, so recorded offsets do not depend on when flush() runs.
    _offset += bytes.size();
    _buffer.append(bytes);
    if (_buffer.size() >= kZipFlushAt)
        flush();
}

void ZipWriter::flush() {
    std::string_view rest = _buffer;
    while (!rest.empty()) {
        // One call may take only part of the bytes; the loop goes on from there, and repeats a
        // call that a signal interrupted.
        const ssize_t written = ::write(_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw fileSystemError("Cannot write the backup", _target, errno);
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    _buffer.clear();
}

}  // namespace lanternmoth
