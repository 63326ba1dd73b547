// The available scenes' filter on a panel of N rows (6,400 unless given): how long the
// first filter takes (it folds every row's texts once), each key typed after that, a
// filter that the rows' new answers make work out again, and a type-ahead jump, beside
// the 16 ms a frame has and beside a plain case-insensitive search of the same texts
// without any folding (the least a filter can cost). Medians of repeated runs, wall time.
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "available_scene_filter.h"

using namespace lanternmoth;

namespace {

constexpr double kFrameMs = 16.0;

const char* const kWords[] = {"Sunrise", "Crème", "Brûlée",   "Night",     "Été",
                              "Party",   "Señor", "Rainbow",  "Fireflies", "Straße",
                              "Moth",    "Wings", "Heartbeat"};

struct Panel {
    QStringList files;
    QHash<QString, AvailableShown> answers;
};

Panel makePanel(int rows) {
    Panel panel;
    const int words = static_cast<int>(std::size(kWords));
    for (int i = 0; i < rows; ++i) {
        const QString file = QStringLiteral("scene-%1.json").arg(i, 5, 10, QChar('0'));
        AvailableShown shown;
        shown.title = QString::fromUtf8(kWords[i % words]) + QStringLiteral(" %1").arg(i);
        shown.isTextAnimation = i % 2 == 0;
        if (shown.isTextAnimation)
            shown.text = QStringLiteral("Happy %1 from the %2 ")
                             .arg(QString::fromUtf8(kWords[(i / 3) % words]))
                             .arg(QString::fromUtf8(kWords[(i / 7) % words])) +
                         QString::number(i);
        shown.dragLabel = shown.isTextAnimation ? shown.text : shown.title;
        panel.files.append(file);
        panel.answers.insert(file, shown);
    }
    return panel;
}

double medianMs(int runs, const std::function<void()>& setUp, const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        setUp();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms) {
    std::printf("  %-58s %8.3f ms  (%5.1f%% of a %g ms frame)\n", what, ms, 100 * ms / kFrameMs,
                kFrameMs);
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 6400;
    const int runs = 21;
    const Panel panel = makePanel(rows);
    std::printf("available scenes' filter, %d rows, median of %d runs\n", rows, runs);

    AvailableSceneFilter* filter = nullptr;
    auto fresh = [&] {
        delete filter;
        filter = new AvailableSceneFilter;
        filter->setScenes(panel.files);
        filter->setShownAnswers(panel.answers);
    };

    report("first key (\"c\": every row folded, then matched)",
           medianMs(runs, fresh, [&] { filter->setQuery(QStringLiteral("c")); }));

    const QString typed = QStringLiteral("creme night");
    std::vector<double> perKey;
    for (int run = 0; run < runs; ++run) {
        fresh();
        filter->setQuery(typed.left(1));
        double slowest = 0;
        for (int length = 2; length <= typed.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            filter->setQuery(typed.left(length));
            slowest = std::max(slowest, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        perKey.push_back(slowest);
    }
    std::sort(perKey.begin(), perKey.end());
    report("slowest later key of \"creme night\"", perKey[perKey.size() / 2]);
    std::printf("  (\"creme night\" shows %d of %d rows)\n", filter->count(), filter->totalCount());

    // New answers for every row (a reload) while a filter is on: all folded again.
    QHash<QString, AvailableShown> changed = panel.answers;
    for (auto it = changed.begin(); it != changed.end(); ++it)
        it->title += QStringLiteral("!");
    report("new answers for every row under a filter",
           medianMs(
               runs,
               [&] {
                   fresh();
                   filter->setQuery(QStringLiteral("night"));
               },
               [&] { filter->setShownAnswers(changed); }));
    report("new answers, none changed, under a filter",
           medianMs(
               runs,
               [&] {
                   fresh();
                   filter->setQuery(QStringLiteral("night"));
               },
               [&] { filter->setShownAnswers(panel.answers); }));

    report("type-ahead to the last row (\"moth 6\" from row 0)",
           medianMs(
               runs,
               [&] {
                   fresh();
                   filter->nextStartingWith(QStringLiteral("x"), 0);  // folded beforehand
               },
               [&] { filter->nextStartingWith(QStringLiteral("moth 6"), 0); }));

    // The yardstick: the same texts searched as they are, letter case aside, no folding.
    volatile int hits = 0;
    report("yardstick: QString::contains(\"night\", case-insensitive)",
           medianMs(
               runs, [] {},
               [&] {
                   int found = 0;
                   for (const QString& file : panel.files) {
                       const AvailableShown& shown = panel.answers[file];
                       if (shown.title.contains(QStringLiteral("night"), Qt::CaseInsensitive) ||
                           shown.text.contains(QStringLiteral("night"), Qt::CaseInsensitive) ||
                           file.contains(QStringLiteral("night"), Qt::CaseInsensitive))
                           ++found;
                   }
                   hits = found;
               }));
    delete filter;
    return 0;
}
