/*
 * Turns each poll's paths into a list in a fixed order and passes it on only when it is news. The
 * filter sorts before it compares, because lists are compared position by position and the same
 * paths in another order must count as unchanged. Sorting builds a UTF-16 key beside each path and
 * drops the keys afterwards.
 */
#include "device/device_list_change.h"

#include <algorithm>

namespace lanternmoth {

namespace {

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence stands for itself.
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t code = byte;
        std::size_t length = 1;
        if (byte >= 0xF0 && i + 3 < text.size()) {
            code = (byte & 0x07u) << 18 | (text[i + 1] & 0x3Fu) << 12 | (text[i + 2] & 0x3Fu) << 6 |
                   (text[i + 3] & 0x3Fu);
            length = 4;
        } else if (byte >= 0xE0 && i + 2 < text.size()) {
            code = (byte & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
            length = 3;
        } else if (byte >= 0xC0 && i + 1 < text.size()) {
            code = (byte & 0x1Fu) << 6 | (text[i + 1] & 0x3Fu);
            length = 2;
        }
        // U+1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00. Such pairs sort
        // before U+FF21, whereas in UTF-8 bytes they would sort after it.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

}  // namespace

void sortPathsByUtf16(std::vector<std::string>& paths) {
    std::vector<std::pair<std::u16string, std::string>> keyed;
    keyed.reserve(paths.size());
    for (std::string& path : paths)
        keyed.emplace_back(toUtf16(path), std::move(path));
    std::sort(keyed.begin(), keyed.end());
    paths.clear();
    for (auto& [key, path] : keyed)
        paths.push_back(std::move(path));
}

std::optional<std::vector<std::string>> DeviceListChangeFilter::offer(
    std::vector<std::string> found) {
    sortPathsByUtf16(found);
    // Without the flag, a first poll that found nothing would equal the initially empty
    // _lastEmitted and never be emitted.
    if (_emittedOnce && found == _lastEmitted)
        return std::nullopt;
    _lastEmitted = found;
    _emittedOnce = true;
    return found;
}

}  // namespace lanternmoth
