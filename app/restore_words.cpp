/*
 * Turns a restore's plain C++ values into the Qt types that views read. The functions are
 * independent of each other and hold no state, and both list conversions keep the order of their
 * input.
 */
#include "restore_words.h"

#include <QDateTime>
#include <QVariantMap>

namespace lanternmoth {

QVariantList scenesShown(const std::vector<RestorePlan::Scene>& scenes) {
    QVariantList shown;
    for (const RestorePlan::Scene& scene : scenes) {
        shown.append(QVariantMap{{"fileName", QString::fromStdString(scene.fileName)},
                                 {"label", QString::fromStdString(scene.label)},
                                 {"formerLabel", QString::fromStdString(scene.formerLabel)}});
    }
    return shown;
}

QStringList namesShown(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names)
        shown.append(QString::fromStdString(name));
    return shown;
}

QString createdShown(const std::string& created) {
    // A text that cannot be parsed gives an invalid time and is then shown unchanged. The trailing
    // Z of "2024-03-01T12:00:00Z" marks it as UTC, which toLocalTime() needs to shift it.
    const QDateTime time = QDateTime::fromString(QString::fromStdString(created), Qt::ISODate);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("d MMMM yyyy, HH:mm"))
                          : QString::fromStdString(created);
}

QString countShown(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace lanternmoth
