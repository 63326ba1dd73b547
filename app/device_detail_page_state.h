// The state of one open device screen: the walk of the device's tree and what it gave.
// The walk starts once the screen is complete; only retry() starts another. A result
// that arrives after the screen is gone, or after a newer walk was started, is dropped.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include "directory_summary_value.h"

namespace lanternmoth {

class DeviceDetailPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString devicePath READ devicePath WRITE setDevicePath NOTIFY devicePathChanged)
    Q_PROPERTY(Status status READ status NOTIFY summaryChanged)
    // The user's message for the failure, when the walk failed.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY summaryChanged)
    Q_PROPERTY(lanternmoth::DirectorySummaryValue summary READ summary NOTIFY summaryChanged)

public:
    enum class Status { Pending, Failed, Ready };
    Q_ENUM(Status)

    explicit DeviceDetailPageState(QObject* parent = nullptr);

    QString devicePath() const { return _devicePath; }
    void setDevicePath(const QString& devicePath);
    Status status() const { return _status; }
    QString errorMessage() const { return _errorMessage; }
    DirectorySummaryValue summary() const { return _summary; }

    // Walks the device again, back to pending until the new walk ends.
    Q_INVOKABLE void retry();
    // Walks the device again for fresh figures, staying ready meanwhile: the summary is
    // replaced when the walk succeeds and kept when it fails.
    Q_INVOKABLE void refreshUsage();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void devicePathChanged();
    void summaryChanged();

private:
    void gatherSummary();

    QString _devicePath;
    Status _status = Status::Pending;
    QString _errorMessage;
    DirectorySummaryValue _summary;
    int _walk = 0;  // numbers the walks, so that only the latest one is shown
};

}  // namespace lanternmoth
