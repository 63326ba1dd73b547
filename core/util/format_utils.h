// Text formatting shared by the screens: byte amounts and short names for paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lanternmoth {

class FormatUtils {
public:
    // Powers of 1024 up to TB, one digit after the point: 1280 -> "1.3 KB".
    static std::string formatBytes(std::int64_t bytes);

    // The last piece of a path split at runs of "/" or "\"; the whole text when that
    // piece is empty (a path ending in a separator) or there is no piece at all.
    static std::string displayNameForPath(std::string_view path);
};

// One digit after the point, halves rounded away from zero: 1.25 -> "1.3".
std::string formatOneDecimal(double value);

}  // namespace lanternmoth
