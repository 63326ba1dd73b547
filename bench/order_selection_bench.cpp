// Selects and moves many entries of a long scene order on the editor's screen and prints,
// for each step, the longest single event the UI thread delivered while it and what it set
// off (the rows' model, the list, the answers asked again) ran, beside the 16 ms of one
// frame at 60 Hz. `bench_order_selection N` runs on an order of N entries (default 6400).
// The keys go to the window as a user's would; a drag's drop is the queued call it makes.
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench_device.h"
#include "device_session.h"
#include "order_selection.h"
#include "paced_incubation.h"
#include "scene_order_state.h"
#include "scene_row_answers.h"
#include "timed_application.h"

// Links the statically built QML plugin into this executable; without it the "import LanternMoth"
// in the component below would not resolve.
Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

namespace {

using lanternmoth::bench::TimedApplication;

// Printed as a yardstick only: a step that takes longer is shown, and the exit code stays 0.
constexpr double kFrameMs = 16.0;

// Runs the events of `ms` milliseconds.
void settle(int ms) {
    QElapsedTimer waited;
    waited.start();
    // The time is checked only between calls, so an event that has begun is finished even when it
    // runs past `ms`.
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    // An argument that is no number reads as 0 and, like 1 or a negative number, becomes 2.
    const int scenes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6400;
    // Must come before the application is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const std::string device = lanternmoth::bench::buildDevice(scenes);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    lanternmoth::PacedIncubationController incubation;
    // The engine does not take ownership of the controller, so it has to live as long as the
    // engine uses it.
    engine.setIncubationController(&incubation);
    QQmlComponent component(&engine);
    component.setData(
        QStringLiteral("import QtQuick\nimport LanternMoth\n"
                       "Window { width: 900; height: 900; visible: true\n"
                       "  property alias view: view\n"
                       "  Flickable { anchors.fill: parent; contentHeight: view.height\n"
                       "    CommonDetailView { id: view; width: 860; summary: ({}); "
                       "devicePath: \"%1\" } } }")
            .arg(QString::fromStdString(device))
            .toUtf8(),
        QUrl());
    // The caller owns the created root. It is null when the QML fails to load, and the cast below
    // then fails too and the component's errors are printed.
    QObject* root = component.create();
    auto* window = qobject_cast<QQuickWindow*>(root);
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* view = root->property("view").value<QObject*>();
    auto* order = view->property("order").value<lanternmoth::SceneOrderState*>();
    auto* rows = view->property("rows").value<lanternmoth::SceneRowAnswers*>();
    window->requestActivate();
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window))
        return 1;
    QElapsedTimer waited;
    waited.start();
    QQuickItem* box = nullptr;
    // The box is looked up only once the rows are answered and the order holds all entries, and
    // again on each pass until it is visible.
    while (waited.elapsed() < 120000 &&
           !(rows->rowsAnswered() && order->entryCount() == scenes &&
             (box = view->findChild<QQuickItem*>(QStringLiteral("orderBox"))) &&
             box->property("visible").toBool())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!box) {
        std::fprintf(stderr, "the order list did not show in two minutes\n");
        return 1;
    }
    settle(500);
    auto* selection = box->property("selection").value<lanternmoth::OrderSelection*>();
    QMetaObject::invokeMethod(box, "moveFocusTo", Q_ARG(QVariant, 0));
    settle(200);
    // Key clicks go to whatever item has the focus, so the steps would measure something else if
    // it were not on a row.
    if (!window->activeFocusItem() ||
        !window->activeFocusItem()->objectName().startsWith("wrap_")) {
        std::fprintf(stderr, "the keyboard is not on the order list\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    app.clock = &clock;
    std::printf("order of %d entries, each step then 1 s of what it set off\n", scenes);
    std::printf("%-44s | %12s | %12s | %s\n", "step", "longest", "(CPU)", "yardstick");
    double worst = 0;
    // The list of events is emptied first, so a step counts only its own. The longest is chosen by
    // wall time, and the CPU figure is that same event's, not the highest CPU time. Events of
    // 3,000, 21,500 and 8,000 us give 21.5 ms; no events give 0 and no name.
    const auto step = [&](const char* what, const std::function<void()>& act) {
        app.events.clear();
        act();
        settle(1000);
        const auto longest =
            std::max_element(app.events.begin(), app.events.end(),
                             [](const auto& a, const auto& b) { return a.tookUs < b.tookUs; });
        const double ms = longest != app.events.end() ? longest->tookUs / 1000.0 : 0;
        const double cpu = longest != app.events.end() ? longest->cpuUs / 1000.0 : 0;
        worst = std::max(worst, ms);
        std::printf("%-44s | %9.1f ms | %9.1f ms | %.0f ms a frame%s%s\n", what, ms, cpu, kFrameMs,
                    longest != app.events.end() ? ": " : "",
                    longest != app.events.end() ? qPrintable(longest->what) : "");
    };
    // A queued call runs from the event loop inside settle(), so its work falls within a delivered
    // event; called directly it would run outside one.
    const auto queued = [&](const char* method, int to) {
        QMetaObject::invokeMethod(selection, method, Qt::QueuedConnection, Q_ARG(int, to),
                                  Q_ARG(int, 0));
    };
    // The steps build on each other: the selection made here is what the next two act on, so their
    // order matters.
    step("Ctrl+A: select all", [&] { QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier); });
    step("drop of all at the end (no change)", [&] { queued("moveTo", scenes); });
    step("Alt+Down with all selected (no change)",
         [&] { QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier); });
    // Every other entry selected: moving them rearranges the whole order.
    selection->clear();
    // With 6400 entries this selects 0, 2, up to 6398, which is 3200. It happens outside step(),
    // and the settle() after it keeps what it sets off out of the next figure.
    for (int i = 0; i < scenes; i += 2)
        selection->toggle(i);
    settle(200);
    step("drop of every other entry at the end", [&] { queued("moveTo", scenes); });
    step("Alt+Up of those", [&] { QTest::keyClick(window, Qt::Key_Up, Qt::AltModifier); });
    step("undo", [&] { QMetaObject::invokeMethod(order, "undo", Qt::QueuedConnection); });
    // Both keys are sent before any settling, so the figure is the longest event of the two
    // together.
    step("Ctrl+A, Delete: every entry deleted", [&] {
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Delete);
    });
    step("undo of the deletion",
         [&] { QMetaObject::invokeMethod(order, "undo", Qt::QueuedConnection); });
    std::printf("longest UI-thread event of all: %.1f ms (yardstick: under %.0f ms)\n", worst,
                kFrameMs);
    // Printed for the reader to compare; a difference does not change the exit code.
    std::printf("entries at the end: %d (of %d)\n", order->entryCount(), scenes);
    // `clock` is destroyed before `app`, so the application must not keep its address.
    app.clock = nullptr;
    // The window goes while its engine still exists, and before the folder its view shows is
    // removed.
    delete root;
    std::filesystem::remove_all(device);
    return 0;
}
