// Compressing a backup's files for its zip archive: one raw deflate stream, made once per
// backup and reset for each file, with the file's CRC-32 taken on the way.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace lanternmoth {

// What a file's entry records of it once compressed.
struct ZipEntrySums {
    std::uint32_t crc32 = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
};

class ZipDeflate {
public:
    // Receives the compressed bytes as they come, in pieces.
    using Sink = std::function<void(std::string_view compressed)>;

    ZipDeflate();
    ~ZipDeflate();
    ZipDeflate(const ZipDeflate&) = delete;
    ZipDeflate& operator=(const ZipDeflate&) = delete;

    // Starts a file: what add() and finish() compress next is its bytes alone.
    void begin();
    void add(std::string_view bytes, const Sink& out);
    // Ends the file's deflate stream and answers its sums.
    ZipEntrySums finish(const Sink& out);

private:
    void run(int flush, const Sink& out);

    z_stream _stream{};
    ZipEntrySums _sums;
    // On the heap: a backup runs on a worker thread, whose stack need not be large.
    std::vector<unsigned char> _out = std::vector<unsigned char>(64 * 1024);
};

}  // namespace lanternmoth
