// Writing a backup's zip archive entry by entry, each file's bytes handed in pieces, so a
// file of any size passes through a small buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct archive;

namespace lanternmoth {

class ZipWriter {
public:
    // Writes to the open file `fd`; `target` names the archive in messages. Throws
    // ContentError "Cannot write the backup <target>: <reason>" here and below.
    ZipWriter(int fd, std::string target);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts the file `path` of exactly `size` bytes, which write() then hands in.
    void begin(const std::string& path, std::uint64_t size);
    void write(std::string_view bytes);
    // A whole file at once.
    void add(const std::string& path, std::string_view bytes);
    void close();

private:
    [[noreturn]] void fail();

    struct ArchiveFree {
        void operator()(archive* a) const;
    };
    std::string _target;
    std::unique_ptr<archive, ArchiveFree> _archive;
};

}  // namespace lanternmoth
