/*
 * Chains the check through callbacks: the engine creates its root window, that window swaps a
 * first frame, then the deferred work runs, and the title and icon widths are printed before the
 * event loop ends. The caller must hook this up before the engine loads its QML, since an
 * objectCreated signal already emitted is missed.
 */
#include "start_check.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

#include "first_frame.h"

namespace lanternmoth {

namespace {

QString describe(const QQuickWindow& window) {
    QStringList sizes;
    // Only widths are kept, so 16x16 and 22x22 icons read "16 22".
    for (const QSize& size : window.icon().availableSizes())
        sizes << QString::number(size.width());
    return QStringLiteral("started: %1; icon sizes: %2")
        .arg(window.title(), sizes.isEmpty() ? QStringLiteral("none") : sizes.join(u' '));
}

}  // namespace

bool startCheckRequested(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--check-start"));
}

void quitAfterFirstFrame(QQmlApplicationEngine& engine) {
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine,
                     [](QObject* root, const QUrl&) {
                         auto* window = qobject_cast<QQuickWindow*>(root);
                         // Null when creation failed or the root is no QQuickWindow; nothing here
                         // then quits the app.
                         if (window == nullptr)
                             return;
                         QObject::connect(
                             window, &QQuickWindow::frameSwapped, window,
                             [window] {
                                 std::puts("first frame");  // the start-up benchmark's mark
                                 // Piped stdout is block-buffered, so without this flush the
                                 // reader would get the mark late.
                                 std::fflush(stdout);
                                 // The window icon is set after the first frame.
                                 afterFirstFrame(window, [window] {
                                     std::printf("%s\n", qPrintable(describe(*window)));
                                     std::fflush(stdout);
                                     QCoreApplication::exit(0);
                                 });
                             },
                             Qt::SingleShotConnection);
                     });
}

}  // namespace lanternmoth
