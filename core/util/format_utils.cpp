#include "util/format_utils.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace lanternmoth {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

// Halfway values (1.25, 1.75) round away from zero; printf alone would round exact
// binary halves to even and print 1.2 KB for 1280 bytes.
std::string formatOneDecimal(double value) {
    const double rounded = std::round(value * 10.0) / 10.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    return buffer;
}

std::string FormatUtils::formatBytes(std::int64_t bytes) {
    static constexpr std::array<const char*, 5> kUnits{"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit < kUnits.size() - 1) {
        value /= 1024;
        ++unit;
    }
    return formatOneDecimal(value) + " " + kUnits[unit];
}

std::string FormatUtils::displayNameForPath(std::string_view path) {
    // A text ending in a separator (or made only of separators) has no usable last piece:
    // it is shown whole.
    const std::size_t end = path.size();
    if (end > 0 && isSeparator(path[end - 1]))
        return std::string(path);
    std::size_t start = end;
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    return std::string(path.substr(start));
}

}  // namespace lanternmoth
