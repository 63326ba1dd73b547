// A fast pass over the JSON most scene files are made of: an object of ASCII strings (with
// the simple escapes), short plain numbers, literals, lists and objects. It hands the same
// events to a SAX handler as the JSON library's parser would, and gives up (false) on
// anything else (a \u escape, a byte outside ASCII, an exponent, a long number, a byte
// order mark, a syntax error, a handler that stops), leaving that text to the library,
// which knows every rule. Everything it takes, the library takes too, with the same events.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lanternmoth {

template <typename Handler>
bool scanPlainJson(std::string_view text, Handler& handler) {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::string buffer;
    std::vector<char> open;  // '{' or '[' for each open container

    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto skipSpace = [&] {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    };
    // A string starting at p, into buffer.
    const auto readString = [&] {
        if (p == end || *p != '"')
            return false;
        ++p;
        buffer.clear();
        const char* run = p;
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                buffer.append(run, p);
                ++p;
                return true;
            }
            if (c < 0x20 || c >= 0x80)
                return false;
            if (c != '\\') {
                ++p;
                continue;
            }
            buffer.append(run, p);
            if (++p == end)
                return false;
            switch (*p) {
                case '"':
                    buffer += '"';
                    break;
                case '\\':
                    buffer += '\\';
                    break;
                case '/':
                    buffer += '/';
                    break;
                case 'b':
                    buffer += '\b';
                    break;
                case 'f':
                    buffer += '\f';
                    break;
                case 'n':
                    buffer += '\n';
                    break;
                case 'r':
                    buffer += '\r';
                    break;
                case 't':
                    buffer += '\t';
                    break;
                default:
                    return false;  // \u and anything else: the library's
            }
            run = ++p;
        }
        return false;
    };
    // A number short enough and without an exponent, so that it is always finite.
    const auto readNumber = [&] {
        const char* start = p;
        if (p < end && *p == '-')
            ++p;
        if (p == end)
            return false;
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p < end && isDigit(*p))
                ++p;
        } else {
            return false;
        }
        if (p < end && *p == '.') {
            if (++p == end || !isDigit(*p))
                return false;
            while (p < end && isDigit(*p))
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E'))
            return false;
        return p - start <= 30;
    };
    const auto literal = [&](std::string_view word) {
        if (static_cast<std::size_t>(end - p) < word.size() ||
            std::memcmp(p, word.data(), word.size()) != 0)
            return false;
        p += word.size();
        return true;
    };
    // A key and its colon, at p.
    const auto readKey = [&] {
        skipSpace();
        if (!readString() || !handler.key(buffer))
            return false;
        skipSpace();
        if (p == end || *p != ':')
            return false;
        ++p;
        return true;
    };

    skipSpace();
    if (p == end || *p != '{')
        return false;
    bool expectValue = true;
    for (;;) {
        if (expectValue) {
            skipSpace();
            if (p == end)
                return false;
            bool accepted = true;
            switch (*p) {
                case '{':
                    ++p;
                    if (!handler.start_object(static_cast<std::size_t>(-1)))
                        return false;
                    open.push_back('{');
                    skipSpace();
                    if (p < end && *p == '}') {
                        ++p;
                        open.pop_back();
                        accepted = handler.end_object();
                        break;
                    }
                    if (!readKey())
                        return false;
                    continue;
                case '[':
                    ++p;
                    if (!handler.start_array(static_cast<std::size_t>(-1)))
                        return false;
                    open.push_back('[');
                    skipSpace();
                    if (p < end && *p == ']') {
                        ++p;
                        open.pop_back();
                        accepted = handler.end_array();
                        break;
                    }
                    continue;
                case '"':
                    accepted = readString() && handler.string(buffer);
                    break;
                case 't':
                    accepted = literal("true") && handler.boolean(true);
                    break;
                case 'f':
                    accepted = literal("false") && handler.boolean(false);
                    break;
                case 'n':
                    accepted = literal("null") && handler.null();
                    break;
                default:
                    // The value is not kept: any number will do for the handler.
                    accepted = readNumber() && handler.number_unsigned(0);
                    break;
            }
            if (!accepted)
                return false;
            expectValue = false;
        }
        // After a value: the end of the text, a comma or the end of its container.
        skipSpace();
        if (open.empty())
            return p == end;
        if (p == end)
            return false;
        if (*p == ',') {
            ++p;
            if (open.back() == '{' && !readKey())
                return false;
            expectValue = true;
        } else if (*p == (open.back() == '{' ? '}' : ']')) {
            ++p;
            const bool object = open.back() == '{';
            open.pop_back();
            if (!(object ? handler.end_object() : handler.end_array()))
                return false;
        } else {
            return false;
        }
    }
}

}  // namespace lanternmoth
