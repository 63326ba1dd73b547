/*
 * Formats a log message as a box of text and passes it to a replaceable sink. A message goes
 * through write, which checks the switch and copies the sink under the mutex, then formats and
 * delivers once the lock is released. The setters take the same mutex, so one thread may change
 * the sink or the switch while others log.
 */
#include "util/log.h"

#include <cstdio>

namespace lanternmoth {

namespace {

std::string repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

#ifdef LANTERNMOTH_DEV_BUILD
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

}  // namespace

Logger::Logger()
    : _sink([](LogLevel, const std::string& text) {
          std::fputs(text.c_str(), stderr);
          std::fputc('\n', stderr);
      }),
      _enabled(kDevelopmentBuild) {}

void Logger::setSink(Sink sink) {
    std::lock_guard lock(_mutex);
    _sink = std::move(sink);
}

void Logger::setEnabled(bool enabled) {
    std::lock_guard lock(_mutex);
    _enabled = enabled;
}

bool Logger::enabled() const {
    std::lock_guard lock(_mutex);
    return _enabled;
}

std::string Logger::prettyPrint(LogLevel level, std::string_view message) {
    const std::string_view tag = level == LogLevel::Info ? "INFO " : "ERROR";
    // Box-drawing characters are one column each but several bytes, so the border is
    // built by count, not by byte length.
    std::string out = "┌" + repeat("─", kLineWidth - 1) + "\n";
    std::size_t start = 0;
    // With <= an empty message still gets one row, and so does the end of a text after its last
    // newline: for "a\n" start reaches 2, the size, where substr still answers an empty view.
    while (start <= message.size()) {
        const std::size_t end = message.find('\n', start);
        const std::string_view line = message.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        out += "│ ";
        out += tag;
        out += " ";
        out += line;
        out += "\n";
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    out += "└" + repeat("─", kLineWidth - 1);
    return out;
}

void Logger::write(LogLevel level, std::string_view message) {
    Sink sink;
    {
        std::lock_guard lock(_mutex);
        if (!_enabled || !_sink)
            return;
        // The sink is called from a copy, without the lock: one that logs or calls setSink would
        // otherwise block on a mutex its own thread holds.
        sink = _sink;
    }
    sink(level, prettyPrint(level, message));
}

Logger& log() {
    static Logger instance;
    return instance;
}

}  // namespace lanternmoth
