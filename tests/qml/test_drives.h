// Devices the view tests make appear and disappear: the app's device search is pointed
// at this object instead of the machine's mount table.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

class TestDrives : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths)
    Q_PROPERTY(QString failure READ failure WRITE setFailure)
    Q_PROPERTY(int delayMs READ delayMs WRITE setDelayMs)
    // When not empty, the app's own folder search runs over this folder instead (no
    // mount table), so that a device folder removed from it is seen going.
    Q_PROPERTY(QString scanRoot READ scanRoot WRITE setScanRoot)

public:
    QStringList paths() const;
    void setPaths(const QStringList& paths);
    QString failure() const;
    void setFailure(const QString& failure);
    int delayMs() const;
    void setDelayMs(int delayMs);
    QString scanRoot() const;
    void setScanRoot(const QString& scanRoot);

    // Runs on worker threads.
    std::vector<std::string> search();

private:
    mutable std::mutex _mutex;
    QStringList _paths;
    QString _failure;
    int _delayMs = 0;
    QString _scanRoot;
};
