// Opens the scene editor on a generated device of N scene files with an N-entry order and
// prints how long until every row shows its answers (label and control), the longest
// stall of the UI thread meanwhile (the worst lateness of a 1 ms heartbeat timer) and how
// often the open opened the playlist and each scene file (counted by inotify).
// `bench_editor_open N` measures one size; without N (or with several) it runs itself once
// per size (default 100, 400, 1600, 6400) and prints a table at the end.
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

#include <fcntl.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "device_session.h"
#include "paced_incubation.h"
#include "scene_order_state.h"
#include "scene_row_answers.h"
#include "timed_application.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

namespace {

using lanternmoth::bench::TimedApplication;

// Counts the opens of every file directly in the watched folders, on a thread of its own
// so that the UI thread's figures do not include it.
class OpenCounter {
public:
    explicit OpenCounter(const std::vector<std::string>& folders) {
        _fd = inotify_init1(IN_CLOEXEC);
        for (const std::string& folder : folders)
            _folders[inotify_add_watch(_fd, folder.c_str(), IN_OPEN)] = folder;
        _reader = std::thread([this] { readEvents(); });
    }
    ~OpenCounter() { stop(); }

    // Stops counting; returns the opens per file path.
    const std::map<std::string, int>& stop() {
        if (_reader.joinable()) {
            _stopping = true;
            // One more open wakes the reader, which then sees _stopping.
            ::close(::open(_folders.begin()->second.c_str(), O_RDONLY | O_DIRECTORY));
            _reader.join();
            ::close(_fd);
        }
        return _opens;
    }

private:
    void readEvents() {
        alignas(inotify_event) char buffer[64 * 1024];
        while (!_stopping) {
            const ssize_t got = ::read(_fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    ++_opens[_folders[event->wd] + "/" + event->name];
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    int _fd = -1;
    std::map<int, std::string> _folders;
    std::map<std::string, int> _opens;
    std::atomic<bool> _stopping = false;
    std::thread _reader;
};

// Runs this benchmark once per size and prints the rows of all of them as one table.
int runEverySize(const char* self, const std::vector<int>& sizes) {
    std::vector<std::string> rows;
    for (const int scenes : sizes) {
        const std::string command = std::string(self) + " " + std::to_string(scenes);
        FILE* child = ::popen(command.c_str(), "r");
        if (!child)
            return 1;
        char line[1024];
        while (std::fgets(line, sizeof line, child)) {
            const std::string text = line;
            if (text.rfind("row ", 0) == 0)
                rows.push_back(text.substr(4));
            else
                std::fputs(line, stdout);
        }
        ::pclose(child);
    }
    std::printf("\n%6s | %14s | %16s | %24s | %14s | %20s\n", "N", "rows answered", "longest stall",
                "longest event (CPU)", "playlist opens", "opens per scene file");
    for (const std::string& row : rows)
        std::fputs(row.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return runEverySize(argv[0], lanternmoth::bench::deviceSizesFrom(argc, argv));
    const int scenes = lanternmoth::bench::deviceSizesFrom(argc, argv).front();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const std::string device = lanternmoth::bench::buildDevice(scenes);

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
    auto* session = view->property("session").value<lanternmoth::DeviceSession*>();
    auto* order = view->property("order").value<lanternmoth::SceneOrderState*>();
    auto* rows = view->property("rows").value<lanternmoth::SceneRowAnswers*>();
    // The window is built and drawn before the clock starts: what is measured is the
    // editor loading and answering its rows, not QML starting up.
    if (!QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(window)))
        return 1;
    OpenCounter opens({device, device + "/animations"});
    clock.start();
    app.clock = &clock;
    heartbeat.start();
    session->setDevicePath(QString::fromStdString(device));

    qint64 answeredMs = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool loaded = session->loadState() == lanternmoth::DeviceSession::Done;
        if (loaded && rows->rowsAnswered() && order->entryCount() == scenes) {
            answeredMs = clock.elapsed();
            app.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(60000, &app, &QGuiApplication::quit);
    app.exec();

    const std::map<std::string, int>& opened = opens.stop();
    int playlistOpens = 0;
    int fewest = -1;
    int most = 0;
    for (int i = 0; i < scenes; ++i) {
        const auto found = opened.find(device + "/animations/scene" + std::to_string(i) + ".json");
        const int count = found == opened.end() ? 0 : found->second;
        fewest = fewest < 0 ? count : std::min(fewest, count);
        most = std::max(most, count);
    }
    if (const auto found = opened.find(device + "/showcard.json"); found != opened.end())
        playlistOpens = found->second;
    std::printf("editor on %d scene files, %d order entries\n", scenes, order->entryCount());
    std::printf("  every row answered after:  %lld ms\n", static_cast<long long>(answeredMs));
    std::printf("  longest UI-thread stall:   %.1f ms (1 ms heartbeat's worst lateness)\n",
                worstLatenessUs / 1000.0);
    // The longest single piece of UI-thread work, which a busy machine stretches less than
    // the heartbeat's lateness (that also counts waiting for a core).
    const auto longest =
        std::max_element(app.events.begin(), app.events.end(),
                         [](const auto& a, const auto& b) { return a.tookUs < b.tookUs; });
    if (longest != app.events.end()) {
        std::printf("  longest UI-thread event:   %.1f ms (%.1f ms CPU): %s\n",
                    longest->tookUs / 1000.0, longest->cpuUs / 1000.0, qPrintable(longest->what));
    }
    std::printf("  what the UI thread did in that stall:\n");
    for (const auto& event : app.events) {
        if (event.atUs + event.tookUs < worstGapStartUs ||
            event.atUs > worstGapStartUs + worstLatenessUs + 1000)
            continue;
        std::printf("    %5.1f ms (%4.1f ms CPU) at %6.1f ms: %s\n", event.tookUs / 1000.0,
                    event.cpuUs / 1000.0, event.atUs / 1000.0, qPrintable(event.what));
    }
    std::printf("  opens of showcard.json:    %d\n", playlistOpens);
    std::printf("  opens of each scene file:  %d to %d\n", fewest, most);
    const double longestMs = longest != app.events.end() ? longest->tookUs / 1000.0 : 0;
    const double longestCpuMs = longest != app.events.end() ? longest->cpuUs / 1000.0 : 0;
    std::printf(
        "row %6d | %11lld ms | %13.1f ms | %9.1f ms (%6.1f ms) | %14d | %20s\n", scenes,
        static_cast<long long>(answeredMs), worstLatenessUs / 1000.0, longestMs, longestCpuMs,
        playlistOpens,
        (std::to_string(fewest) + (fewest == most ? "" : " to " + std::to_string(most))).c_str());
    delete window;
    std::filesystem::remove_all(device);
    return answeredMs < 0;
}
