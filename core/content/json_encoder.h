// Encodes JSON in the layout the gadget's files use: two-space indent, one member or
// item per line, non-ASCII written as is, integers as integers, doubles in shortest
// round-trip form with at least one digit after the point, no final line break.
#pragma once

#include <string>
#include <string_view>

#include "content/json_types.h"

namespace lanternmoth {

// Throws ContentError when a string or key is not valid UTF-8.
std::string encodeJson(const Json& value);

// A string as the writer writes it: in quotes, with only quotes, backslashes and control
// characters escaped. Throws ContentError when `text` is not valid UTF-8.
std::string encodeJsonString(std::string_view text);

// The same values, members and order on one line, with nothing between the tokens: how
// a compact scene file is written back without growing.
std::string encodeJsonOnOneLine(const Json& value);

// `value` in the layout of the file it was read from: on one line (with the same final
// line break) when `original` was, so that a small change does not blow up a compact file.
std::string encodeJsonInLayoutOf(const std::string& original, const Json& value);

// A double as the files write it: plain decimal (10.0, 0.00001) for 1e-6 <= |x| < 1e21,
// exponent form (1e-7, 1.5e+21) outside that range.
std::string formatJsonDouble(double value);

// A value as text the way a playlist entry that is not a string is read: numbers as
// their digits, null as "null", containers compact.
std::string jsonValueAsText(const Json& value);

}  // namespace lanternmoth
