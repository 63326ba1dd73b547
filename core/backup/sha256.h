// SHA-256 of a file's bytes, as the backup manifest lists it.
#pragma once

#include <string>
#include <string_view>

namespace lanternmoth {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace lanternmoth
