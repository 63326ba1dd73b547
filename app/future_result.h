// Delivers a worker's result to an object on the UI thread, or drops it when that object
// is gone by then: the watcher dies with its receiver. The result is moved to the handler,
// not copied: a large one would otherwise be copied on the UI thread. (QFuture::then with a context
// object asserts on a receiver destroyed before the result arrives in Qt 6.4.)
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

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

}  // namespace lanternmoth
