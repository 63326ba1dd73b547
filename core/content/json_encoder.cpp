/*
 * Turns a Json tree into text by appending to one string. appendValue chooses by the value's type,
 * calls itself for members and items, and leaves strings to appendEscapedString and doubles to
 * formatJsonDouble. The Layout handed down unchanged affects only the space between tokens, so
 * indented and one-line output share the same escaping and number forms. Text that is not UTF-8
 * and numbers JSON cannot hold throw, and the partly built string is dropped.
 */
#include "content/json_encoder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "content/content_error.h"
#include "util/utf8.h"

namespace lanternmoth {

namespace {

void appendEscapedString(std::string& out, std::string_view text) {
    // Written as is, bytes that are not UTF-8 would make a file that no reader accepts
    // any more: the write is refused instead, and the old file stays.
    if (!isValidUtf8(text))
        throw ContentError("Cannot write text that is not valid UTF-8");
    out += '"';
    // Going byte by byte is enough: in UTF-8 the bytes of a non-ASCII character are all 0x80 or
    // above, so none can be mistaken for a quote, a backslash or a control character.
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// The two layouts: two-space indent with one member or item per line, or all on one line
// with nothing between the tokens.
struct Layout {
    bool indented = true;
};

// Before a member or item, and before a container's closing bracket.
void appendBreak(std::string& out, const Layout& layout, int level) {
    if (!layout.indented)
        return;
    out += '\n';
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// `level` is the depth of the value itself: its children break at level + 1, its closing bracket
// at level. For {"a":[1]} from level 0, "a" is indented by two spaces, 1 by four, "]" by two and
// "}" by none. The opening bracket gets no break, because the caller has already placed it.
void appendValue(std::string& out, const Json& value, int level, const Layout& layout) {
    switch (value.type()) {
        case Json::value_t::object: {
            // Without this early return the break before the closing bracket would split an empty
            // object over two lines.
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                // The comma goes before each member but the first, so none is left before the
                // closing bracket.
                if (!first)
                    out += ',';
                first = false;
                appendBreak(out, layout, level + 1);
                appendEscapedString(out, key);
                out += layout.indented ? ": " : ":";
                appendValue(out, member, level + 1, layout);
            }
            appendBreak(out, layout, level);
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const Json& item : value) {
                if (!first)
                    out += ',';
                first = false;
                appendBreak(out, layout, level + 1);
                appendValue(out, item, level + 1, layout);
            }
            appendBreak(out, layout, level);
            out += ']';
            return;
        }
        case Json::value_t::string:
            appendEscapedString(out, value.get_ref<const std::string&>());
            return;
        case Json::value_t::number_float:
            out += formatJsonDouble(value.get<double>());
            return;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return;
        // Kept apart from the signed case: a value above the int64 maximum, such as
        // 18446744073709551615, would come out negative through it.
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += "null";
            return;
        case Json::value_t::binary:
            throw std::invalid_argument("binary values cannot be written as JSON");
    }
}

}  // namespace

std::string formatJsonDouble(double value) {
    if (!std::isfinite(value))
        throw std::invalid_argument("JSON cannot hold NaN or infinity");
    // Zero has to be caught here: its magnitude is below 1e-6, so it would otherwise take the
    // exponent form. signbit is needed because -0.0 compares equal to 0.
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits, taken apart into sign, digit string and exponent.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    // For 1234.5 the text is "1.2345e+03", which gives the digits "12345" and the exponent 3.
    const std::size_t ePos = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    // stoi accepts the sign and drops leading zeros: "+03" is 3, "-07" is -7.
    const int exponent = std::stoi(scientific.substr(ePos + 1));

    std::string out = negative ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        const int pointPos = exponent + 1;  // digits before the decimal point
        // 0.00123 has the digits "123" and the exponent -3, so pointPos is -2 and two zeros go
        // between "0." and the digits.
        if (pointPos <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-pointPos), '0');
            out += digits;
        } else if (static_cast<std::size_t>(pointPos) >= digits.size()) {
            // 1500 has the digits "15" and pointPos 4: two zeros fill it up to "1500". The ".0"
            // keeps it a floating-point number when the file is read again.
            out += digits;
            out.append(pointPos - digits.size(), '0');
            out += ".0";
        } else {
            // 1234.5 has pointPos 4, which splits "12345" into "1234" and "5".
            out.append(digits, 0, pointPos);
            out += '.';
            out.append(digits, pointPos);
        }
        return out;
    }
    // 1.5e21 gives "1.5e+21". A single digit gets no point, as in "1e-7"; the exponent alone marks
    // the number as floating-point.
    out += digits.front();
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
    return out;
}

std::string encodeJsonString(std::string_view text) {
    std::string out;
    appendEscapedString(out, text);
    return out;
}

std::string encodeJson(const Json& value) {
    std::string out;
    appendValue(out, value, 0, Layout{true});
    return out;
}

std::string encodeJsonOnOneLine(const Json& value) {
    std::string out;
    appendValue(out, value, 0, Layout{false});
    return out;
}

std::string jsonValueAsText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            // The bare text, without quotes or escapes, so the result is not always JSON.
            return value.get<std::string>();
        case Json::value_t::number_float:
            return formatJsonDouble(value.get<double>());
        case Json::value_t::object:
        case Json::value_t::array:
            // The library's own compact writer: numbers inside the container take its forms, not
            // those of formatJsonDouble.
            return value.dump();
        default:
            return encodeJson(value);
    }
}

std::string encodeJsonInLayoutOf(const std::string& original, const Json& scene) {
    const std::size_t firstBreak = original.find('\n');
    // A line break that is the last character still counts as one line, and so does an empty
    // original, where find gives npos. Otherwise the indented layout is used whatever the
    // original's own indent was.
    const bool oneLine = firstBreak == std::string::npos || firstBreak == original.size() - 1;
    if (!oneLine)
        return encodeJson(scene);
    std::string text = encodeJsonOnOneLine(scene);
    // Tested before "\n", which a text ending in "\r\n" also ends with.
    if (original.ends_with("\r\n"))
        text += "\r\n";
    else if (original.ends_with('\n'))
        text += '\n';
    return text;
}

}  // namespace lanternmoth
