// Whether the app has somewhere to show its window, so that a headless start ends with
// a plain explanation instead of the toolkit's own abort.
#pragma once

#include <string>

namespace lanternmoth {

// An empty text when a window can be shown; otherwise what to tell the user.
std::string missingDisplayExplanation();

}  // namespace lanternmoth
