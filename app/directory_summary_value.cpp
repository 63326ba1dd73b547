/*
 * Wraps one immutable summary record in a shared pointer and converts its figures and file names
 * to Qt types on each read.
 */
#include "directory_summary_value.h"

namespace lanternmoth {

namespace {

// Zero is a real figure and stays valid; only an absent one becomes an invalid QVariant.
QVariant optionalBytes(const std::optional<std::int64_t>& bytes) {
    return bytes ? QVariant(static_cast<qint64>(*bytes)) : QVariant();
}

}  // namespace

// An empty record is made here so that the getters have something to dereference. Equality
// compares pointers, so two separately built values differ.
DirectorySummaryValue::DirectorySummaryValue()
    : _summary(std::make_shared<const DirectorySummary>()) {}

DirectorySummaryValue::DirectorySummaryValue(DirectorySummary summary)
    : _summary(std::make_shared<const DirectorySummary>(std::move(summary))) {}

QVariant DirectorySummaryValue::usedBytes() const {
    return optionalBytes(_summary->usedBytes);
}

QVariant DirectorySummaryValue::capacityBytes() const {
    return optionalBytes(_summary->capacityBytes);
}

QVariant DirectorySummaryValue::freeBytes() const {
    return optionalBytes(_summary->freeBytes);
}

QStringList DirectorySummaryValue::files() const {
    QStringList files;
    files.reserve(static_cast<qsizetype>(_summary->files.size()));
    for (const std::string& file : _summary->files)
        files.append(QString::fromStdString(file));
    return files;
}

}  // namespace lanternmoth
