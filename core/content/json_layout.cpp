#include "content/json_layout.h"

#include "content/content_error.h"
#include "content/json_types.h"

namespace lanternmoth {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Text the reader accepted never leads here; a caller that passes other text learns so
// rather than getting a range that is not there.
[[noreturn]] void lost() {
    throw ContentError("The scene file's layout could not be followed");
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t position) {
    while (position < text.size() && isSpace(text[position]))
        ++position;
    return position;
}

char byteAt(std::string_view text, std::size_t position) {
    if (position >= text.size())
        lost();
    return text[position];
}

// Just past the string token that begins at `position`. A quote inside a string is always
// escaped, and no byte of a multi-byte UTF-8 character is a quote or a backslash.
std::size_t stringEnd(std::string_view text, std::size_t position) {
    for (std::size_t i = position + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    lost();
}

// Just past the value that begins at `position`. Containers are skipped by counting their
// brackets outside strings, without recursion: the reader allows 512 levels.
std::size_t valueEnd(std::string_view text, std::size_t position) {
    const char first = byteAt(text, position);
    if (first == '"')
        return stringEnd(text, position);
    if (first != '{' && first != '[') {
        // A number or a literal runs up to what may follow a value.
        std::size_t i = position;
        while (i < text.size() && !isSpace(text[i]) && text[i] != ',' && text[i] != ']' &&
               text[i] != '}')
            ++i;
        return i;
    }
    std::size_t depth = 0;
    for (std::size_t i = position; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            i = stringEnd(text, i);
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
        ++i;
    }
    lost();
}

}  // namespace

std::size_t topLevelObjectInside(std::string_view text) {
    const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::size_t brace = skipSpace(text, start);
    if (byteAt(text, brace) != '{')
        lost();
    return brace + 1;
}

std::vector<JsonMember> topLevelMembers(std::string_view text) {
    std::vector<JsonMember> members;
    std::size_t position = topLevelObjectInside(text);
    if (byteAt(text, skipSpace(text, position)) == '}')
        return members;
    for (;;) {
        JsonMember& member = members.emplace_back();
        member.leadBegin = position;
        member.keyToken.begin = skipSpace(text, position);
        if (byteAt(text, member.keyToken.begin) != '"')
            lost();
        member.keyToken.end = stringEnd(text, member.keyToken.begin);
        member.key = stringValue(text, member.keyToken);
        const std::size_t colon = skipSpace(text, member.keyToken.end);
        if (byteAt(text, colon) != ':')
            lost();
        member.value.begin = skipSpace(text, colon + 1);
        member.value.end = valueEnd(text, member.value.begin);
        const std::size_t next = skipSpace(text, member.value.end);
        if (byteAt(text, next) == '}')
            return members;
        if (byteAt(text, next) != ',')
            lost();
        position = next + 1;
    }
}

std::vector<ByteRange> listItems(std::string_view text, ByteRange list, std::size_t limit) {
    std::vector<ByteRange> items;
    if (!isList(text, list))
        lost();
    std::size_t position = skipSpace(text, list.begin + 1);
    if (byteAt(text, position) == ']')
        return items;
    while (items.size() < limit) {
        ByteRange& item = items.emplace_back();
        item.begin = position;
        item.end = valueEnd(text, position);
        const std::size_t next = skipSpace(text, item.end);
        if (byteAt(text, next) == ']')
            break;
        if (byteAt(text, next) != ',')
            lost();
        position = skipSpace(text, next + 1);
    }
    return items;
}

bool isList(std::string_view text, ByteRange range) {
    return range.begin < range.end && byteAt(text, range.begin) == '[';
}

bool isString(std::string_view text, ByteRange token) {
    return token.begin < token.end && byteAt(text, token.begin) == '"';
}

std::string stringValue(std::string_view text, ByteRange token) {
    if (!isString(text, token))
        return {};
    const std::string_view written = text.substr(token.begin, token.end - token.begin);
    // Most strings hold no escape and are their own bytes between the quotes.
    if (written.find('\\') == std::string_view::npos)
        return std::string(written.substr(1, written.size() - 2));
    try {
        return Json::parse(written).get<std::string>();
    } catch (const Json::exception&) {
        lost();
    }
}

}  // namespace lanternmoth
