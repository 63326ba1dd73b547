// Letter case folded the way a FAT or exFAT file system compares names, so that two names
// the device takes for one also look alike to the app.
#pragma once

#include <string>
#include <string_view>

namespace lanternmoth {

// `text` with every letter folded to one case: the simple case foldings of ASCII, Latin-1,
// Latin Extended-A, Greek, Cyrillic, Armenian and fullwidth Latin, and beyond them every
// letter with a simple upper case mapping in Unicode (Latin Extended-B and Additional,
// circled letters, Roman numerals, Glagolitic, Coptic…), so that no two names a FAT or exFAT
// drive takes for one look different (some that it tells apart may look alike: that only
// asks about a clash more often). Folds that change a name's length (ß, ŉ) and bytes that
// are not UTF-8 stay as they are. Nothing is normalised: a letter with its accent as a
// separate character is not the same as the composed letter.
std::string foldCase(std::string_view text);

}  // namespace lanternmoth
