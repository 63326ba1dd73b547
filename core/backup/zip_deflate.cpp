#include "backup/zip_deflate.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lanternmoth {

namespace {

// The level `zip` uses unless told otherwise: the usual balance of size and time.
constexpr int kZipDeflateLevel = 6;
// Negative: a raw deflate stream, without zlib's own header and checksum (a zip entry
// carries its CRC-32 in its headers); 15 bits: the full 32 KiB window.
constexpr int kZipWindowBits = -15;
constexpr int kZipMemoryLevel = 8;

[[noreturn]] void compressorFailed(const char* what) {
    throw std::runtime_error(std::string("The backup's compressor failed: ") + what);
}

}  // namespace

ZipDeflate::ZipDeflate() {
    // Made once per backup: deflateInit asks for about a quarter of a megabyte, which one
    // stream per file would take and give back again for every file.
    if (deflateInit2(&_stream, kZipDeflateLevel, Z_DEFLATED, kZipWindowBits, kZipMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        compressorFailed(_stream.msg ? _stream.msg : "out of memory");
}

ZipDeflate::~ZipDeflate() {
    deflateEnd(&_stream);
}

void ZipDeflate::begin() {
    if (deflateReset(&_stream) != Z_OK)
        compressorFailed("cannot start a file");
    _sums = {};
}

void ZipDeflate::add(std::string_view bytes, const Sink& out) {
    _sums.crc32 = static_cast<std::uint32_t>(
        crc32_z(_sums.crc32, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    _sums.size += bytes.size();
    // zlib counts its input in 32 bits: a larger piece goes in parts.
    constexpr std::size_t kMostAtOnce = 1u << 30;
    while (!bytes.empty()) {
        const std::size_t part = std::min(bytes.size(), kMostAtOnce);
        _stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        _stream.avail_in = static_cast<uInt>(part);
        run(Z_NO_FLUSH, out);
        bytes.remove_prefix(part);
    }
}

ZipEntrySums ZipDeflate::finish(const Sink& out) {
    _stream.next_in = nullptr;
    _stream.avail_in = 0;
    run(Z_FINISH, out);
    return _sums;
}

void ZipDeflate::run(int flush, const Sink& out) {
    while (true) {
        _stream.next_out = _out.data();
        _stream.avail_out = static_cast<uInt>(_out.size());
        const int status = deflate(&_stream, flush);
        if (status == Z_STREAM_ERROR)
            compressorFailed(_stream.msg ? _stream.msg : "inconsistent state");
        const std::size_t made = _out.size() - _stream.avail_out;
        if (made > 0) {
            out(std::string_view(reinterpret_cast<const char*>(_out.data()), made));
            _sums.compressedSize += made;
        }
        // Done when the input is taken and the output did not fill up (for Z_FINISH: the
        // stream's end is written).
        if (flush == Z_FINISH ? status == Z_STREAM_END
                              : _stream.avail_in == 0 && _stream.avail_out != 0)
            return;
    }
}

}  // namespace lanternmoth
