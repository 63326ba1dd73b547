// The disk usage card's figures for QML: give it the used bytes and the capacity (either
// may be undefined) and bind the bar and the lines to what it works out.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "device/disk_usage.h"

namespace lanternmoth {

class DiskUsageFigures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant usedBytes READ usedBytes WRITE setUsedBytes NOTIFY changed)
    Q_PROPERTY(QVariant capacityBytes READ capacityBytes WRITE setCapacityBytes NOTIFY changed)
    // What the file system has free, when it said so (undefined otherwise).
    Q_PROPERTY(QVariant freeBytes READ freeBytes WRITE setFreeBytes NOTIFY changed)
    Q_PROPERTY(bool hasCapacity READ hasCapacity NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString usedText READ usedText NOTIFY changed)
    Q_PROPERTY(QString freeText READ freeText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // The folder holds more than the gadget can: the words that say so.
    Q_PROPERTY(bool overFull READ overFull NOTIFY changed)
    Q_PROPERTY(QString overFullText READ overFullText NOTIFY changed)

public:
    explicit DiskUsageFigures(QObject* parent = nullptr);

    QVariant usedBytes() const { return _usedBytes; }
    void setUsedBytes(const QVariant& bytes);
    QVariant capacityBytes() const { return _capacityBytes; }
    void setCapacityBytes(const QVariant& bytes);
    QVariant freeBytes() const { return _freeBytes; }
    void setFreeBytes(const QVariant& bytes);

    bool hasCapacity() const { return _usage.hasCapacity; }
    double fraction() const { return _usage.fraction; }
    QString percentText() const { return QString::fromStdString(_usage.percentText); }
    QString usedText() const { return QString::fromStdString(_usage.usedText); }
    QString freeText() const { return QString::fromStdString(_usage.freeText); }
    QString totalText() const { return QString::fromStdString(_usage.totalText); }
    bool overFull() const { return _usage.overFull; }
    QString overFullText() const { return QString::fromStdString(_usage.overFullText); }

signals:
    void changed();

private:
    void update();

    QVariant _usedBytes;
    QVariant _capacityBytes;
    QVariant _freeBytes;
    DiskUsage _usage;
};

}  // namespace lanternmoth
