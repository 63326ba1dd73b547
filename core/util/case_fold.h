// Letter case folded the way a FAT or exFAT file system compares names, so that two names
// the device takes for one also look alike to the app.
#pragma once

#include <string>
#include <string_view>

namespace lanternmoth {

// `text` with every letter that has a simple case folding in the common scripts replaced by
// it: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic, Armenian and fullwidth Latin. Other
// letters, folds that change a name's length (ß, ŉ), the Turkish dotted and dotless i, and
// bytes that are not UTF-8 stay as they are. Nothing is normalised: a letter with its
// accent as a separate character is not the same as the composed letter.
std::string foldCase(std::string_view text);

}  // namespace lanternmoth
