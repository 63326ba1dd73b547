// Where the values of a JSON text lie, as byte ranges of that very text, so that a writer
// can replace one value and leave every other byte as the file had it. These functions
// find their way through text that parseJsonObject has already accepted; they do not
// check it again, and throw ContentError only where such text could not lead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lanternmoth {

struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last byte

    bool operator==(const ByteRange&) const = default;
};

// One member of an object as it is written.
struct JsonMember {
    std::string key;        // decoded
    ByteRange keyToken;     // the key with its quotes
    ByteRange value;        // the whole value, brackets or quotes included
    std::size_t leadBegin;  // where the white space before the key begins
};

// The members of the top-level object in the order they are written, a key written twice
// listed twice. A leading byte order mark is passed over, as the reader passes it over.
std::vector<JsonMember> topLevelMembers(std::string_view text);

// Just after the top-level object's opening brace.
std::size_t topLevelObjectInside(std::string_view text);

// The first `limit` items (fewer when it has fewer) of the list written at `list`.
std::vector<ByteRange> listItems(std::string_view text, ByteRange list, std::size_t limit);

// Whether the value at `range` is a list.
bool isList(std::string_view text, ByteRange range);

// The text a string token (quotes included) stands for; empty for a token that is no
// string.
std::string stringValue(std::string_view text, ByteRange token);
bool isString(std::string_view text, ByteRange token);

}  // namespace lanternmoth
