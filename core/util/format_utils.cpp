#include "util/format_utils.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace lanternmoth {

namespace {

// Halfway values (x.x5 exactly) round away from zero, which printf's banker-style
// handling of exact binary halves would not guarantee.
std::string oneDecimal(double value) {
    const double rounded = std::round(value * 10.0) / 10.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    return buffer;
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

std::string FormatUtils::formatBytes(std::int64_t bytes) {
    static constexpr std::array<const char*, 5> kUnits{"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit < kUnits.size() - 1) {
        value /= 1024;
        ++unit;
    }
    return oneDecimal(value) + " " + kUnits[unit];
}

std::string FormatUtils::displayNameForPath(std::string_view path) {
    // Split at runs of separators, keeping empty pieces only where the text begins or
    // ends with a separator, as a regular-expression split does.
    std::size_t end = path.size();
    const bool endsWithSeparator = end > 0 && isSeparator(path[end - 1]);
    if (endsWithSeparator) {
        // The last piece is empty; a text made only of separators yields no piece at all
        // (a split drops trailing empty pieces), and both cases return the whole text.
        return std::string(path);
    }
    std::size_t start = end;
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    return std::string(path.substr(start));
}

}  // namespace lanternmoth
