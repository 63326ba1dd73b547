#include "util/case_fold.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>

namespace lanternmoth {

namespace {

// Capitals `first`…`last` fold to the code point `delta` after them; with `alternate`, only
// every other one from `first` is a capital (the scripts that pair each capital with the
// small letter right after it).
struct FoldRange {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    bool alternate;
};

constexpr FoldRange kFolds[] = {
    {0x41, 0x5A, 32, false},      // A–Z
    {0xB5, 0xB5, 775, false},     // micro sign → Greek mu
    {0xC0, 0xD6, 32, false},      // À–Ö
    {0xD8, 0xDE, 32, false},      // Ø–Þ
    {0x100, 0x12F, 1, true},      // Ā–į
    {0x132, 0x137, 1, true},      // Ĳ–ķ
    {0x139, 0x148, 1, true},      // Ĺ–ň
    {0x14A, 0x177, 1, true},      // Ŋ–ŷ
    {0x178, 0x178, -121, false},  // Ÿ → ÿ
    {0x179, 0x17E, 1, true},      // Ź–ž
    {0x386, 0x386, 38, false},    // Ά
    {0x388, 0x38A, 37, false},    // Έ–Ί
    {0x38C, 0x38C, 64, false},    // Ό
    {0x38E, 0x38F, 63, false},    // Ύ–Ώ
    {0x391, 0x3A1, 32, false},    // Α–Ρ
    {0x3A3, 0x3AB, 32, false},    // Σ–Ϋ
    {0x3C2, 0x3C2, 1, false},     // final sigma → sigma
    {0x400, 0x40F, 80, false},    // Ѐ–Џ
    {0x410, 0x42F, 32, false},    // А–Я
    {0x460, 0x481, 1, true},      // Ѡ–ҁ
    {0x48A, 0x4BF, 1, true},      // Ҋ–ҿ
    {0x4C0, 0x4C0, 15, false},    // Ӏ
    {0x4C1, 0x4CE, 1, true},      // Ӂ–ӎ
    {0x4D0, 0x52F, 1, true},      // Ӑ–ԯ
    {0x531, 0x556, 48, false},    // Ա–Ֆ
    {0xFF21, 0xFF3A, 32, false},  // Ａ–Ｚ
};

// The C library's Unicode case mappings (its built-in UTF-8 locale), when it has them.
locale_t unicodeCase() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

char32_t tableFolded(char32_t c) {
    for (const FoldRange& range : kFolds) {
        if (c < range.first)
            break;  // the ranges are in order
        if (c <= range.last && (!range.alternate || (c - range.first) % 2 == 0))
            return static_cast<char32_t>(static_cast<std::int32_t>(c) + range.delta);
    }
    return c;
}

// Beyond the table, every letter with a simple upper case mapping is folded through it,
// so that exFAT's upcase table (Unicode's upper case, letter by letter) never tells apart
// two names the app takes for two: folding more than the device does only asks about a
// clash more often, folding less lets one file be taken for another.
char32_t folded(char32_t c) {
    c = tableFolded(c);
    if (const locale_t locale = unicodeCase(); locale != locale_t(nullptr) && c > 0x7F)
        c = static_cast<char32_t>(
            ::towlower_l(::towupper_l(static_cast<wint_t>(c), locale), locale));
    return c;
}

// The code point at the start of `text` and its length in bytes; nothing when the text
// does not begin with a well-formed sequence.
std::optional<std::pair<char32_t, std::size_t>> decode(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return std::pair{char32_t{lead}, std::size_t{1}};
    struct Form {
        std::size_t length;
        unsigned char bits;  // of the lead byte
        char32_t least;      // below it the form would be an overlong one
    };
    Form form{};
    if (lead >= 0xC2 && lead <= 0xDF)
        form = {2, 0x1F, 0x80};
    else if (lead >= 0xE0 && lead <= 0xEF)
        form = {3, 0x0F, 0x800};
    else if (lead >= 0xF0 && lead <= 0xF4)
        form = {4, 0x07, 0x10000};
    else
        return std::nullopt;
    const std::size_t length = form.length;
    char32_t c = lead & form.bits;
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < form.least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return std::pair{c, length};
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto next = decode(text);
        if (!next) {
            out += text[0];  // not UTF-8: the byte compares as it is
            text.remove_prefix(1);
            continue;
        }
        encode(folded(next->first), out);
        text.remove_prefix(next->second);
    }
    return out;
}

}  // namespace lanternmoth
