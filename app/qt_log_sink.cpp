#include "qt_log_sink.h"

#include <QLoggingCategory>

#include <cstdio>
#include <cstring>

#include "util/log.h"

Q_LOGGING_CATEGORY(lanternmothLog, "lanternmoth")

namespace lanternmoth {

namespace {

QtMessageHandler qtHandler = nullptr;

// The logger draws its own box, 80 columns to the character; Qt's message pattern would
// put "lanternmoth: " before its top border. Our lines go out bare, everyone else's
// through the handler that was there before.
void printOwnLinesBare(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category != nullptr && std::strcmp(context.category, "lanternmoth") == 0) {
        const QByteArray text = message.toUtf8();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        return;
    }
    if (qtHandler != nullptr)
        qtHandler(type, context, message);
}

}  // namespace

void routeLogToQt() {
    static const bool installed = [] {
        qtHandler = qInstallMessageHandler(printOwnLinesBare);
        return true;
    }();
    (void)installed;
    log().setSink([](LogLevel level, const std::string& text) {
        const QString message = QString::fromStdString(text);
        if (level == LogLevel::Error) {
            qCCritical(lanternmothLog).noquote() << message;
        } else {
            qCInfo(lanternmothLog).noquote() << message;
        }
    });
}

}  // namespace lanternmoth
