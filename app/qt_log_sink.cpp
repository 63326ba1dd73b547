#include "qt_log_sink.h"

#include <QLoggingCategory>

#include "util/log.h"

Q_LOGGING_CATEGORY(lanternmothLog, "lanternmoth")

namespace lanternmoth {

void routeLogToQt() {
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
