/*
 * Formats log lines with a UTC time in milliseconds and sends them to stderr.
 */
#include "server/ServerLogFormat.h"

#include <fmt/format.h>
#include <cstdio>
#include <ctime>

std::string ServerLogFormat::Line(Log::Level level, const std::string& text, std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    auto millis = duration_cast<milliseconds>(at.time_since_epoch()).count();
    std::time_t seconds = std::time_t(millis / 1000);
    // The division rounds toward zero, so times before 1970 need one second less: -1 ms becomes
    // second -1 with 999 ms.
    if (millis < 0 && millis % 1000) --seconds;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const char* name = level == Log::Level::Error ? "ERROR" : level == Log::Level::Warning ? "WARN" : "INFO";
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z {} {}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                       utc.tm_min, utc.tm_sec, int(((millis % 1000) + 1000) % 1000), name, text);
}

void ServerLogFormat::InstallOnStderr() {
    Log::SetSink([](const Log::Line& line) {
        // The newline is joined on first, so one fwrite carries the whole line and lines of
        // different threads do not mix.
        std::string out = Line(line.level, line.text, std::chrono::system_clock::now()) + "\n";
        std::fwrite(out.data(), 1, out.size(), stderr);
    });
}
