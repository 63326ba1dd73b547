// The home screen left open while a LANTERNMOTH comes and goes for a long time: the app's
// own window (offscreen unless a platform is given) with the real device manager and
// watcher, and every 2 seconds a tmpfs mounted at a LANTERNMOTH folder (with a playlist and
// a scene on it), its tile awaited, the tmpfs unmounted and the tile's end awaited. Prints
// the resident memory and the open file descriptors at the start and at every report, and
// counts the cycles whose tile did not come or go in time. Needs the right to mount (root).
//
// Usage: bench_watch_soak [DURATION_S (3600)] [REPORT_EVERY_S (600)]
#include <sys/mount.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_manager.h"
#include "process_figures.h"

Q_IMPORT_QML_PLUGIN(LanternMothPlugin)

namespace fs = std::filesystem;

namespace {

using lanternmoth::bench::openFileDescriptors;
using lanternmoth::bench::residentKb;

constexpr int kCycleMs = 2000;         // a mount every 2 seconds
constexpr int kMountedMs = 1000;       // how long each mount stays (from its mount)
constexpr int kTileTimeoutMs = 10000;  // well beyond the watcher's 2 s poll
constexpr int kCheckEveryMs = 10;

// Tiles on the home screen's list that show the device at `path`, drawn or not yet gone.
bool tileShown(QQuickItem* list, const std::string& path) {
    if (!list->isVisible())
        return false;
    std::vector<QQuickItem*> pending{list};
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        if (item->objectName() == QLatin1String("deviceTile") && item->isVisible() &&
            item->parentItem()) {
            const QVariantMap device = item->parentItem()->property("modelData").toMap();
            if (device.value(QStringLiteral("path")).toString().toStdString() == path)
                return true;
        }
        for (QQuickItem* child : item->childItems())
            pending.push_back(child);
    }
    return false;
}

void writeDevice(const std::string& root) {
    fs::create_directory(root + "/animations");
    std::ofstream(root + "/showcard.json") << R"({"scenes":"animations","order":["hello"]})";
    std::ofstream(root + "/animations/hello.json")
        << R"({"name":"Hello","frames":[[["text","Hello",[255,200,0],1.0],["wait",800]]]})";
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The mount cycles, driven by timers on the app's own event loop.
class Soak {
public:
    Soak(QQuickItem* list, std::string mountPoint, qint64 durationMs, qint64 reportEveryMs)
        : _list(list),
          _mountPoint(std::move(mountPoint)),
          _durationMs(durationMs),
          _reportEveryMs(reportEveryMs) {
        _check.setInterval(kCheckEveryMs);
        QObject::connect(&_check, &QTimer::timeout, [this] { checkTile(); });
    }

    void start() {
        _clock.start();
        std::printf("%8s %8s %8s %8s %10s %6s %14s %14s\n", "minute", "cycles", "no tile",
                    "tile left", "RSS kB", "fds", "appear med/max", "vanish med/max");
        report("start");
        _nextReportMs = _reportEveryMs;
        beginCycle();
    }

    int missed() const { return _noTile + _tileLeft; }
    bool mountFailed() const { return _mountFailed; }

private:
    enum class Awaiting { Appear, Vanish };

    void beginCycle() {
        if (_clock.elapsed() >= _durationMs) {
            if (_cycles != _cyclesAtReport)
                report("end");
            QCoreApplication::quit();
            return;
        }
        _cycleStartMs = _clock.elapsed();
        if (::mount("tmpfs", _mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
            std::printf("cannot mount a tmpfs here (%s)\n", std::strerror(errno));
            _mountFailed = true;
            QCoreApplication::quit();
            return;
        }
        writeDevice(_mountPoint);
        _since.start();
        _awaiting = Awaiting::Appear;
        _check.start();
    }

    void checkTile() {
        const bool shown = tileShown(_list, _mountPoint);
        const bool timedOut = _since.elapsed() > kTileTimeoutMs;
        if (_awaiting == Awaiting::Appear && (shown || timedOut)) {
            _check.stop();
            if (shown)
                _appearMs.push_back(_since.nsecsElapsed() / 1e6);
            else
                ++_noTile;
            const qint64 unmountAt = _cycleStartMs + kMountedMs;
            QTimer::singleShot(std::max<qint64>(0, unmountAt - _clock.elapsed()),
                               [this] { unmount(); });
        } else if (_awaiting == Awaiting::Vanish && (!shown || timedOut)) {
            _check.stop();
            if (!shown)
                _vanishMs.push_back(_since.nsecsElapsed() / 1e6);
            else
                ++_tileLeft;
            ++_cycles;
            if (_clock.elapsed() >= _nextReportMs) {
                report(nullptr);
                _nextReportMs += _reportEveryMs;
            }
            const qint64 nextAt = _cycleStartMs + kCycleMs;
            QTimer::singleShot(std::max<qint64>(0, nextAt - _clock.elapsed()),
                               [this] { beginCycle(); });
        }
    }

    void unmount() {
        if (::umount(_mountPoint.c_str()) != 0) {
            std::printf("unmount failed (%s); detaching\n", std::strerror(errno));
            ::umount2(_mountPoint.c_str(), MNT_DETACH);
        }
        _since.start();
        _awaiting = Awaiting::Vanish;
        _check.start();
    }

    void report(const char* label) {
        _reportedAtMs = _clock.elapsed();
        _cyclesAtReport = _cycles;
        char minute[16];
        if (label)
            std::snprintf(minute, sizeof minute, "%s", label);
        else
            std::snprintf(minute, sizeof minute, "%.1f", _reportedAtMs / 60000.0);
        std::printf("%8s %8d %8d %8d %10ld %6d %6.0f/%-7.0f %6.0f/%-7.0f\n", minute, _cycles,
                    _noTile, _tileLeft, residentKb(), openFileDescriptors(), median(_appearMs),
                    largest(_appearMs), median(_vanishMs), largest(_vanishMs));
        std::fflush(stdout);
        _appearMs.clear();
        _vanishMs.clear();
    }

    QQuickItem* _list;
    std::string _mountPoint;
    qint64 _durationMs;
    qint64 _reportEveryMs;
    QElapsedTimer _clock;
    QElapsedTimer _since;
    QTimer _check;
    Awaiting _awaiting = Awaiting::Appear;
    qint64 _cycleStartMs = 0;
    qint64 _nextReportMs = 0;
    qint64 _reportedAtMs = -1;
    int _cyclesAtReport = -1;
    int _cycles = 0;
    int _noTile = 0;
    int _tileLeft = 0;
    bool _mountFailed = false;
    std::vector<double> _appearMs;  // since the last report
    std::vector<double> _vanishMs;
};

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const qint64 durationMs = (argc > 1 ? std::atoll(argv[1]) : 3600) * 1000;
    const qint64 reportEveryMs = (argc > 2 ? std::atoll(argv[2]) : 600) * 1000;

    // Outside the scan folders, so only the mount table makes it a device.
    std::string base = (fs::temp_directory_path() / "lanternmoth-soak-XXXXXX").string();
    if (::mkdtemp(base.data()) == nullptr)
        return 1;
    const std::string mountPoint = base + "/LANTERNMOTH";
    fs::create_directory(mountPoint);

    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/LanternMoth/Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QQuickItem* list =
        window ? findItem(window->contentItem(), QStringLiteral("deviceList")) : nullptr;
    if (!list) {
        std::fprintf(stderr, "the home screen did not load\n");
        return 1;
    }

    std::printf("home screen open (%s); a tmpfs at %s every %d ms for %lld s\n",
                qPrintable(QGuiApplication::platformName()), mountPoint.c_str(), kCycleMs,
                durationMs / 1000);
    Soak soak(list, mountPoint, durationMs, reportEveryMs);
    // The first search is over before the clock starts: what is measured is the home
    // screen following the mounts, not starting up.
    QTimer::singleShot(3000, [&] { soak.start(); });
    app.exec();

    while (::umount2(mountPoint.c_str(), MNT_DETACH) == 0) {
    }
    std::error_code ignored;
    fs::remove_all(base, ignored);
    std::printf("cycles whose tile did not come or go within %d s: %d\n", kTileTimeoutMs / 1000,
                soak.missed());
    return soak.missed() == 0 && !soak.mountFailed() ? 0 : 1;
}
