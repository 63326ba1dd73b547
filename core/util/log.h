// The app-wide logger. Messages are pretty-printed in a box 80 columns wide and handed
// to a sink; development builds print them, release builds write nothing.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace lanternmoth {

enum class LogLevel { Info, Error };

class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string& prettyText)>;

    static constexpr int kLineWidth = 80;

    void info(std::string_view message) { write(LogLevel::Info, message); }
    void error(std::string_view message) { write(LogLevel::Error, message); }

    // Where printed messages go; the console (stderr) until someone routes them, nowhere
    // once routed to an empty sink.
    void setSink(Sink sink);

    // Whether messages get through at all: on in development builds only.
    void setEnabled(bool enabled);
    bool enabled() const;

    // The boxed form of one message, as the sink receives it.
    static std::string prettyPrint(LogLevel level, std::string_view message);

private:
    friend Logger& log();
    Logger();
    void write(LogLevel level, std::string_view message);

    mutable std::mutex _mutex;
    Sink _sink;
    bool _enabled;
};

// The one logger of the application, created on first use.
Logger& log();

}  // namespace lanternmoth
