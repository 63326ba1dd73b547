// The yardstick for the app's start-up and memory: a Qt Quick window in the Material style
// with nothing in it, which prints one line when its first frame is shown and quits (with
// --stay it stays open, for its memory to be read; with --text it shows one line of text;
// with --size=WIDTHxHEIGHT it opens at that size instead of 800 by 600).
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
    QSize size(800, 600);
    for (const QString& argument : QCoreApplication::arguments()) {
        if (argument.startsWith(QStringLiteral("--size="))) {
            const QStringList sides = argument.mid(7).split(QLatin1Char('x'));
            if (sides.size() == 2)
                size = QSize(sides[0].toInt(), sides[1].toInt());
        }
    }
    const bool text = QCoreApplication::arguments().contains(QStringLiteral("--text"));
    engine.loadData(QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow { visible: true; width: %1; height: %2; title: "bare"; %3 }
)")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(text ? QStringLiteral("Label { text: \"Text\" }") : QString())
                        .toUtf8());
    return QGuiApplication::exec();
}
