// Text folded for matching what the user types against what the rows show: letter case
// and accents do not count ("Café" and "CAFE" fold alike).
#pragma once

#include <QString>
#include <QStringList>

namespace lanternmoth {

// `text` decomposed (compatibility form, so ligatures and full-width letters become plain
// letters), without its combining marks, case folded.
QString foldForSearch(const QString& text);

// The words of what the user typed, each folded; none for blank input.
QStringList foldedSearchWords(const QString& typed);

}  // namespace lanternmoth
