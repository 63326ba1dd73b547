// SHA-256 of a file's bytes, as the backup manifest lists it: of bytes held whole, or of a
// file read a piece at a time. Both throw BackupProblem when the digest library cannot be
// loaded (backup/backup_libraries.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lanternmoth {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// The same digest, taken piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added; the object takes nothing more after it.
    std::string hex();

private:
    struct Context;
    std::unique_ptr<Context> _context;
};

}  // namespace lanternmoth
