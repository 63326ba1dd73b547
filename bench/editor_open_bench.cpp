// Opens the scene editor on a generated device of 400 scene files with a 400-entry order
// and prints how long until every row shows its answers (label and control) and the
// longest stall of the UI thread meanwhile: the worst lateness of a 1 ms heartbeat timer.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>

#include <cstdio>
#include <filesystem>

#include "bench_device.h"
#include "common_detail_view_state.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const std::string device = lanternmoth::bench::buildDevice();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    const QString source = QStringLiteral(
        "import QtQuick\nimport LanternMoth\n"
        "Window { width: 900; height: 900; visible: true\n"
        "  property alias view: view\n"
        "  Flickable { anchors.fill: parent; contentHeight: view.height\n"
        "    CommonDetailView { id: view; width: 860; summary: ({}); devicePath: \"/nonexistent\" "
        "} } }");
    component.setData(source.toUtf8(), QUrl());
    QElapsedTimer clock;
    qint64 worstLatenessUs = 0;
    qint64 lastBeatUs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        worstLatenessUs = std::max(worstLatenessUs, now - lastBeatUs - 1000);
        lastBeatUs = now;
    });

    QObject* window = component.create();
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* view = window->property("view").value<QObject*>();
    auto* state = view->property("editorState").value<lanternmoth::CommonDetailViewState*>();
    // The window is built and drawn before the clock starts: what is measured is the
    // editor loading and answering its rows, not QML starting up.
    if (!QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(window)))
        return 1;
    clock.start();
    heartbeat.start();
    state->setDevicePath(QString::fromStdString(device));

    qint64 answeredMs = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool loaded = state->orderLoadState() == lanternmoth::CommonDetailViewState::Done &&
                            state->availableLoadState() == lanternmoth::CommonDetailViewState::Done;
        if (loaded && state->rowsAnswered() && state->entries().size() == 400) {
            answeredMs = clock.elapsed();
            app.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(60000, &app, &QGuiApplication::quit);
    app.exec();

    std::printf("editor on %d scene files, %lld order entries\n", lanternmoth::bench::kScenes,
                static_cast<long long>(state->entries().size()));
    std::printf("  every row answered after:  %lld ms\n", static_cast<long long>(answeredMs));
    std::printf("  longest UI-thread stall:   %.1f ms (1 ms heartbeat's worst lateness)\n",
                worstLatenessUs / 1000.0);
    delete window;
    std::filesystem::remove_all(device);
    return answeredMs < 0;
}
