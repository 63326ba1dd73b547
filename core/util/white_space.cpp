#include "util/white_space.h"

#include <array>

namespace lanternmoth {

namespace {

// UTF-8 forms of the Unicode white space characters beyond ASCII.
constexpr std::array<std::string_view, 20> kUnicodeSpaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The length of the white space character `text` starts with, 0 when it starts with none.
std::size_t leadingSpaceLength(std::string_view text) {
    if (text.empty())
        return 0;
    if (isAsciiSpace(text.front()))
        return 1;
    for (std::string_view space : kUnicodeSpaces) {
        if (text.starts_with(space))
            return space.size();
    }
    return 0;
}

std::size_t trailingSpaceLength(std::string_view text) {
    if (text.empty())
        return 0;
    if (isAsciiSpace(text.back()))
        return 1;
    for (std::string_view space : kUnicodeSpaces) {
        if (text.ends_with(space))
            return space.size();
    }
    return 0;
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    while (const std::size_t n = leadingSpaceLength(text))
        text.remove_prefix(n);
    while (const std::size_t n = trailingSpaceLength(text))
        text.remove_suffix(n);
    return text;
}

}  // namespace lanternmoth
