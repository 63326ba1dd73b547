// Locale-independent letter case mapping: device names and error texts are compared
// the same way whatever language the user's desktop runs in.
#pragma once

#include <string>
#include <string_view>

namespace lanternmoth {

inline std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

inline std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace lanternmoth
