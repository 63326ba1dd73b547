#include "search_folding.h"

#include <QRegularExpression>

namespace lanternmoth {

namespace {

bool isPlainAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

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

}  // namespace

QString foldForSearch(const QString& text) {
    // Most names and every file name of a scene are plain ASCII: lower case is their whole
    // folding, and skipping the decomposition keeps a list of thousands quick to index.
    if (isPlainAscii(text))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QList<uint> kept;
    kept.reserve(decomposed.size());
    for (const uint codePoint : decomposed.toUcs4()) {
        if (!isCombiningMark(codePoint))
            kept.append(codePoint);
    }
    QString folded =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size())
            .toCaseFolded();
    // Qt folds letter by letter, which leaves "ß" as it is; the full folding spells it "ss",
    // as people type it.
    folded.replace(QChar(0x00DF), QStringLiteral("ss"));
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
