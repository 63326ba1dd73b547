// Delivers a worker's result to an object on the UI thread, or drops it when that object
// is gone by then: the watcher dies with its receiver. The result is moved to the handler,
// not copied: a large one would otherwise be copied on the UI thread. (QFuture::then with a context
// object asserts on a receiver destroyed before the result arrives in Qt 6.4.)
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <utility>

#include "device_work.h"

namespace lanternmoth {

template <typename T, typename Handler>
void whenReady(QObject* receiver, QFuture<T> future, Handler handler) {
    auto* watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                     [watcher, handler = std::move(handler)]() mutable {
                         watcher->deleteLater();
                         handler(watcher->future().takeResult());
                     });
    watcher->setFuture(std::move(future));
}

// The same for an operation on a device, which may hang: when no answer has come within
// deviceAnswerLimitMs(), `silent` runs (the user is told the device does not respond);
// an answer that comes after that goes to `late` instead of `handler`, without its value,
// so that it can only tidy up what was left pending.
template <typename T, typename Handler, typename Silent, typename Late>
void whenAnswered(QObject* receiver, QFuture<T> future, Handler handler, Silent silent, Late late) {
    auto* watcher = new QFutureWatcher<T>(receiver);
    auto* limit = new QTimer(watcher);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, receiver, std::move(silent));
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, receiver,
        [watcher, limit, handler = std::move(handler), late = std::move(late)]() mutable {
            watcher->deleteLater();
            if (limit->isActive()) {
                limit->stop();
                handler(watcher->future().takeResult());
            } else {
                late();
            }
        });
    limit->start(deviceAnswerLimitMs());
    watcher->setFuture(std::move(future));
}

}  // namespace lanternmoth
