#include "search_folding.h"

#include <QHash>
#include <QRegularExpression>

namespace lanternmoth {

namespace {

bool isCombiningMark(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// One character folded: decomposed (compatibility form: ligatures and full-width letters
// become plain letters too), without its combining marks, case folded. The decomposition
// maps each character on its own, so a text folds character by character.
QString foldCharacter(char32_t codePoint) {
    const QString decomposed =
        QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_KD);
    QString folded;
    for (const char32_t part : decomposed.toUcs4()) {
        if (isCombiningMark(part))
            continue;
        const char32_t caseFolded = QChar::toCaseFolded(part);
        // Qt folds letter by letter, which leaves "ß" as it is; the full folding spells it
        // "ss", as people type it.
        folded += caseFolded == 0x00DF ? QStringLiteral("ss") : QString::fromUcs4(&caseFolded, 1);
    }
    return folded;
}

// Appends `text` folded. Plain ASCII (most names, every file name of a scene) only takes
// lower case, and each other character is folded once and remembered, so that a panel of
// thousands of rows folds in a few milliseconds.
void appendFolded(QString& folded, const QString& text) {
    thread_local QHash<char32_t, QString> foldedCharacters;
    const QChar* const begin = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = begin[i].unicode();
        if (unit < 0x80) {
            folded.append(QChar(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit));
            continue;
        }
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && begin[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(begin[i], begin[i + 1]);
            ++i;
        }
        auto known = foldedCharacters.constFind(codePoint);
        if (known == foldedCharacters.cend())
            known = foldedCharacters.insert(codePoint, foldCharacter(codePoint));
        folded.append(*known);
    }
}

}  // namespace

QString foldForSearch(const QString& text) {
    QString folded;
    folded.reserve(text.size());
    appendFolded(folded, text);
    return folded;
}

QString foldForSearch(std::initializer_list<const QString*> texts) {
    qsizetype size = 0;
    for (const QString* text : texts)
        size += text->size() + 1;
    QString folded;
    folded.reserve(size);
    for (const QString* text : texts) {
        if (!folded.isEmpty())
            folded.append(QChar('\n'));
        appendFolded(folded, *text);
    }
    return folded;
}

QStringList foldedSearchWords(const QString& typed) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = typed.split(blanks, Qt::SkipEmptyParts);
    for (QString& word : words)
        word = foldForSearch(word);
    return words;
}

}  // namespace lanternmoth
