// A device's directory summary as the views see it: a read-only value whose absent
// figures read as undefined. Copies share one record, so handing it on is cheap.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "device/directory_summary.h"

namespace lanternmoth {

class DirectorySummaryValue {
    Q_GADGET
    QML_VALUE_TYPE(directorySummary)
    Q_PROPERTY(qint64 fileCount READ fileCount CONSTANT)
    Q_PROPERTY(qint64 directoryCount READ directoryCount CONSTANT)
    Q_PROPERTY(QVariant usedBytes READ usedBytes CONSTANT)
    Q_PROPERTY(QVariant capacityBytes READ capacityBytes CONSTANT)
    Q_PROPERTY(QVariant freeBytes READ freeBytes CONSTANT)
    Q_PROPERTY(QStringList files READ files CONSTANT)

public:
    DirectorySummaryValue();
    explicit DirectorySummaryValue(DirectorySummary summary);

    qint64 fileCount() const { return _summary->fileCount; }
    qint64 directoryCount() const { return _summary->directoryCount; }
    QVariant usedBytes() const;
    QVariant capacityBytes() const;
    QVariant freeBytes() const;
    QStringList files() const;

    const DirectorySummary& record() const { return *_summary; }

    bool operator==(const DirectorySummaryValue& other) const { return _summary == other._summary; }

private:
    std::shared_ptr<const DirectorySummary> _summary;
};

}  // namespace lanternmoth
