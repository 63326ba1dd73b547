// Removing leading and trailing white space from names the user typed or a scene file
// holds: ASCII white space and the Unicode spaces a pasted name can carry (no-break
// space, ideographic space, the byte-order mark).
#pragma once

#include <string_view>

namespace lanternmoth {

std::string_view trimWhiteSpace(std::string_view text);

}  // namespace lanternmoth
