// Checks text for well-formed UTF-8, the only encoding the device's JSON files may hold.
#pragma once

#include <string_view>

namespace lanternmoth {

// Shortest forms only, no UTF-16 surrogates, nothing above U+10FFFF: exactly what the
// JSON reader accepts.
bool isValidUtf8(std::string_view text);

}  // namespace lanternmoth
