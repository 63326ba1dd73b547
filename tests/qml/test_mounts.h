// Which device folders the views see as mounted drives: the app's eject reads a mount table
// that this object writes (in the kernel's mountinfo form) instead of the machine's.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

class TestMounts : public QObject {
    Q_OBJECT

public:
    TestMounts();

    // Only these folders are mount points from now on (the views learn it on their next look).
    Q_INVOKABLE void setMounted(const QStringList& folders);

private:
    QTemporaryDir _dir;
};
