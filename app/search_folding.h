// Text folded for matching what the user types against what the rows show: letter case
// and accents do not count ("Café" and "CAFE" fold alike).
#pragma once

#include <QString>

#include <QStringList>
#include <initializer_list>

namespace lanternmoth {

// `text` decomposed (compatibility form, so ligatures and full-width letters become plain
// letters), without its combining marks, case folded.
QString foldForSearch(const QString& text);
// The texts folded, one a line, in one string: what a row is matched against.
QString foldForSearch(std::initializer_list<const QString*> texts);

// The words of what the user typed, each folded; none for blank input.
QStringList foldedSearchWords(const QString& typed);

}  // namespace lanternmoth
