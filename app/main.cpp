// Starts the LanternMoth companion app.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

#include "app_icon.h"
#include "display_check.h"
#include "first_frame.h"
#include "frame_pacer.h"
#include "malloc_arenas.h"
#include "open_file_limit.h"
#include "paced_incubation.h"
#include "qt_log_sink.h"
#include "single_instance.h"
#include "start_check.h"
#include "util/local_time_zone.h"
#include "util/log.h"
#include "watch_budget_override.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

int main(int argc, char* argv[]) {
    lanternmoth::limitMallocArenas();
    lanternmoth::raiseOpenFileLimit();
    lanternmoth::mapLargeBlocksApart();
    if (const std::string why = lanternmoth::missingDisplayExplanation(); !why.empty()) {
        std::fputs(why.c_str(), stderr);
        return 2;
    }

    lanternmoth::pinLocalTimeZone();
    // A widget application: where no desktop portal shows the file dialogs, Qt's widget
    // dialog does (file_chooser.h). The widgets' style is made only when a dialog opens.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("LanternMoth"));
    QGuiApplication::setOrganizationName(QStringLiteral("LanternMoth"));
    QGuiApplication::setDesktopFileName(lanternmoth::kAppId);

    lanternmoth::routeLogToQt();
    lanternmoth::log().info("LanternMoth " LANTERNMOTH_VERSION " is starting");

    QQmlApplicationEngine engine;
    const bool checkingStart = lanternmoth::startCheckRequested(QCoreApplication::arguments());
    // The check of a build starts a window of its own, whatever else runs.
    lanternmoth::SingleInstance single;
    if (!checkingStart && single.handOverOrListen([&engine](const QString& activationToken) {
            for (QObject* root : engine.rootObjects()) {
                if (auto* window = qobject_cast<QQuickWindow*>(root))
                    lanternmoth::raiseWindow(*window, activationToken);
            }
        }))
        return 0;  // the running copy shows itself instead
    lanternmoth::applyWatchBudgetOverride();

    QQuickStyle::setStyle(QStringLiteral("Material"));
    lanternmoth::PacedIncubationController incubation;
    engine.setIncubationController(&incubation);
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);

    // The window's first frame comes before what it does not need (first_frame.h).
    lanternmoth::awaitFirstFrame();
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [](QObject* root, const QUrl&) {
                         if (auto* window = qobject_cast<QQuickWindow*>(root)) {
                             lanternmoth::firstFrameOf(*window);
                             // Once it is up: the UI thread waits on each frame's hand-over,
                             // and nothing should hold back the first frame's news.
                             lanternmoth::afterFirstFrame(
                                 window, [window] { lanternmoth::paceFrames(*window); });
                         }
                     });
    if (checkingStart)
        lanternmoth::quitAfterFirstFrame(engine);
    engine.load(QUrl(QStringLiteral("qrc:/LanternMoth/Main.qml")));
    // Held behind the device search, which the home screen asked for while it was built.
    // Every size of the icon is decoded and, on X11, converted and sent to the window
    // system: tens of milliseconds that the first frame need not wait for.
    lanternmoth::afterFirstFrame(&app,
                                 [] { QGuiApplication::setWindowIcon(lanternmoth::appIcon()); });
    // The device screen's views are compiled on QML's loader thread once the home screen is
    // up, so that the first device opens as quickly as before; kept, so that they stay
    // compiled.
    lanternmoth::afterFirstFrame(&engine, [&engine] {
        new QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/LanternMoth/DeviceDetailPage.qml")),
                          QQmlComponent::Asynchronous, &engine);
    });
    return QApplication::exec();
}
