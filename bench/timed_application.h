// A QGuiApplication that times every event the UI thread delivers (outermost only), so a
// benchmark can say how long the longest ones took and what they were spent on.
#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QString>

#include <time.h>

#include <vector>

namespace lanternmoth::bench {

class TimedApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    struct Event {
        qint64 atUs;
        qint64 tookUs;
        qint64 cpuUs;
        QString what;
    };
    std::vector<Event> events;  // every one of half a millisecond or more
    const QElapsedTimer* clock = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        if (_depth > 0 || !clock || !clock->isValid())
            return QGuiApplication::notify(receiver, event);
        ++_depth;
        const qint64 start = clock->nsecsElapsed() / 1000;
        const qint64 cpuStart = threadCpuUs();
        const int type = event->type();
        const QString what = QStringLiteral("event %1 to %2 %3")
                                 .arg(type)
                                 .arg(QString::fromLatin1(receiver->metaObject()->className()))
                                 .arg(receiver->objectName());
        const bool handled = QGuiApplication::notify(receiver, event);
        const qint64 took = clock->nsecsElapsed() / 1000 - start;
        --_depth;
        if (took >= 500)
            events.push_back({start, took, threadCpuUs() - cpuStart, what});
        return handled;
    }

private:
    static qint64 threadCpuUs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
    }
    int _depth = 0;
};

}  // namespace lanternmoth::bench
