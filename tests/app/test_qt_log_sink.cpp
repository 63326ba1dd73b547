/*
 * Checks the boxes drawn around log messages as they reach stderr. The process's stderr is pointed
 * at a temporary file while two messages are logged, then the file is read back and its lines are
 * measured in characters, not bytes.
 */
#include <QtTest>

#include <unistd.h>

#include <cstdio>

#include "qt_log_sink.h"
#include "util/log.h"

using namespace lanternmoth;

namespace {

// Columns of a UTF-8 line: every byte that does not continue a character.
int columns(const QByteArray& line) {
    // The corner ┌ is three bytes, E2 94 8C; only E2 is counted, as the other two have 10 as their
    // top bits.
    int count = 0;
    for (const char c : line)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Everything written to stderr while `write` runs.
template <typename Write>
QByteArray captureStderr(Write write) {
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Pushes out earlier buffered text first, so it does not land in the capture.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    write();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

}  // namespace

class QtLogSinkTest : public QObject {
    Q_OBJECT

private slots:
    void boxIsEightyColumnsOnEveryBorder() {
        routeLogToQt();
        log().setEnabled(true);
        const QByteArray printed = captureStderr([] {
            log().info("LanternMoth is starting");
            log().error("first line\nsecond line");
        });
        const QList<QByteArray> lines = printed.trimmed().split('\n');
        // Three lines for the first box and four for the two-line message.
        QCOMPARE(lines.size(), 7);
        for (const int border : {0, 2, 3, 6}) {
            QCOMPARE(columns(lines[border]), 80);
        }
        QVERIFY(lines[0].startsWith("┌"));
        QCOMPARE(lines[1], QByteArray("│ INFO  LanternMoth is starting"));
        QCOMPARE(lines[4], QByteArray("│ ERROR first line"));
        QVERIFY(lines[3].startsWith("┌"));
    }
};

QTEST_GUILESS_MAIN(QtLogSinkTest)
#include "test_qt_log_sink.moc"
