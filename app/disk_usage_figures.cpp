/*
 * Keeps the three inputs from QML as they were given and works out the whole usage record again
 * whenever one is set, so the texts and the fraction stay in step. Conversion to whole bytes
 * happens only in that step.
 */
#include "disk_usage_figures.h"

#include <cmath>
#include <optional>

namespace lanternmoth {

namespace {

// Undefined and null are no figure; JavaScript hands whole numbers over as doubles.
std::optional<std::int64_t> bytesFrom(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // std::llround gives no dependable result out of range, so NaN, infinities and magnitudes
        // close to the 64-bit limit are turned away first. In range, 1536.5 becomes 1537.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            return std::nullopt;
        return std::llround(number);
    }
    bool ok = false;
    // Text such as "abc" leaves ok false and counts as no figure.
    const qlonglong number = value.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(number) : std::nullopt;
}

}  // namespace

DiskUsageFigures::DiskUsageFigures(QObject* parent)
    : QObject(parent), _usage(describeDiskUsage(std::nullopt, std::nullopt)) {}

void DiskUsageFigures::setUsedBytes(const QVariant& bytes) {
    _usedBytes = bytes;
    update();
}

void DiskUsageFigures::setCapacityBytes(const QVariant& bytes) {
    _capacityBytes = bytes;
    update();
}

void DiskUsageFigures::setFreeBytes(const QVariant& bytes) {
    _freeBytes = bytes;
    update();
}

void DiskUsageFigures::update() {
    _usage = describeDiskUsage(bytesFrom(_usedBytes), bytesFrom(_capacityBytes), bytesFrom(_freeBytes));
    emit changed();
}

}  // namespace lanternmoth
