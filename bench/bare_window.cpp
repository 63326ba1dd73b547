// The yardstick for the app's start-up and memory: a Qt Quick window in the Material style
// with nothing in it, which prints one line when its first frame is shown and quits (with
// --stay it stays open, for its memory to be read; with --text it shows one line of text).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const bool stay = QCoreApplication::arguments().contains(QStringLiteral("--stay"));
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine,
                     [stay](QObject* root, const QUrl&) {
                         auto* window = qobject_cast<QQuickWindow*>(root);
                         if (window == nullptr)
                             return;
                         QObject::connect(
                             window, &QQuickWindow::frameSwapped, window,
                             [stay] {
                                 std::puts("started: bare window");
                                 std::fflush(stdout);
                                 if (!stay)
                                     QCoreApplication::exit(0);
                             },
                             Qt::SingleShotConnection);
                     });
    if (QCoreApplication::arguments().contains(QStringLiteral("--text"))) {
        engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow { visible: true; width: 800; height: 600; title: "bare"; Label { text: "Text" } }
)");
    } else {
        engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow { visible: true; width: 800; height: 600; title: "bare" }
)");
    }
    return QGuiApplication::exec();
}
