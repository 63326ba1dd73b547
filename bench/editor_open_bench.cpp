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

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench_device.h"
#include "common_detail_view_state.h"
#include "paced_incubation.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

namespace {

// Times every event the UI thread delivers (outermost only), so the figures can say what
// the longest stalls were spent on.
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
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
    qint64 worstGapStartUs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        if (now - lastBeatUs - 1000 > worstLatenessUs) {
            worstLatenessUs = now - lastBeatUs - 1000;
            worstGapStartUs = lastBeatUs;
        }
        lastBeatUs = now;
    });

    QObject* window = component.create();
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    // As in the app: objects created asynchronously are built in short slices.
    lanternmoth::PacedIncubationController incubation;
    engine.setIncubationController(&incubation);
    auto* view = window->property("view").value<QObject*>();
    auto* state = view->property("editorState").value<lanternmoth::CommonDetailViewState*>();
    // The window is built and drawn before the clock starts: what is measured is the
    // editor loading and answering its rows, not QML starting up.
    if (!QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(window)))
        return 1;
    clock.start();
    app.clock = &clock;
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
    std::printf("  what the UI thread did in that stall:\n");
    for (const auto& event : app.events) {
        if (event.atUs + event.tookUs < worstGapStartUs ||
            event.atUs > worstGapStartUs + worstLatenessUs + 1000)
            continue;
        std::printf("    %5.1f ms (%4.1f ms CPU) at %6.1f ms: %s\n", event.tookUs / 1000.0,
                    event.cpuUs / 1000.0, event.atUs / 1000.0, qPrintable(event.what));
    }
    delete window;
    std::filesystem::remove_all(device);
    return answeredMs < 0;
}
