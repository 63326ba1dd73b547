/*
 * Builds a file name for a backup from the device's mount path and a time, then finds a variant of
 * it that is not taken. The path is split at its slashes: the last part leads the name and the
 * earlier ones, joined by "-" and cut to a byte limit, follow. Characters are replaced before the
 * cut, one byte for one byte, so the limit holds for the final text.
 */
#include "backup/backup_name.h"

#include <string_view>
#include <vector>

namespace lanternmoth {

namespace {

// Where the mount path's part of a name ends: the whole name stays far below the 255 bytes
// a folder entry may have.
constexpr std::size_t kLongestWhere = 120;

std::string safeForAName(std::string_view text) {
    std::string safe;
    for (const char c : text) {
        // Unsigned, because the bytes of a UTF-8 character may be negative as plain char and would
        // then pass for control characters.
        const auto u = static_cast<unsigned char>(c);
        safe.push_back(u < 0x20 || u == 0x7f ||
                               std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos
                           ? '_'
                           : c);
    }
    return safe;
}

// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string cutAtCharacter(std::string text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    // text[end] is the first byte dropped. While it is a continuation byte the cut would split a
    // character, so it moves back: "aé" is three bytes, and cut at 2 it gives "a".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

std::string defaultBackupName(const std::string& devicePath, const std::tm& when) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= devicePath.size()) {
        const std::size_t slash = devicePath.find('/', start);
        const std::size_t end = slash == std::string::npos ? devicePath.size() : slash;
        // Skips the empty parts that a leading, doubled or trailing slash makes.
        if (end > start)
            parts.push_back(devicePath.substr(start, end - start));
        start = end + 1;
    }
    const std::string device = parts.empty() ? "LANTERNMOTH" : safeForAName(parts.back());
    std::string where;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        where += (where.empty() ? "" : "-") + safeForAName(parts[i]);
    where = cutAtCharacter(where, kLongestWhere);
    char minute[32];
    std::strftime(minute, sizeof minute, "%Y-%m-%d-%H%M", &when);
    return device + (where.empty() ? "" : "-" + where) + "-" + minute + ".zip";
}

std::string freeBackupName(const std::string& name,
                           const std::function<bool(const std::string&)>& taken) {
    if (!taken(name))
        return name;
    // The number goes before the extension: "a.zip" becomes "a-2.zip", up to "a-999.zip".
    const std::string stem = name.ends_with(".zip") ? name.substr(0, name.size() - 4) : name;
    for (int n = 2; n < 1000; ++n) {
        const std::string candidate = stem + "-" + std::to_string(n) + ".zip";
        if (!taken(candidate))
            return candidate;
    }
    return name;  // the save dialog asks before replacing it
}

}  // namespace lanternmoth
