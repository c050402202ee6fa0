/*
 * Stores each written line in memory and passes those at or above the printed level to a
 * replaceable sink. Info, Warning and Error all go through Write, which shares one mutex with
 * Contains, Clear and the setters. The shared state sits in function-local statics, so logging
 * already works while other files' globals are being constructed.
 */
#include "platform/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::vector<Log::Line>& Store() {
    static std::vector<Log::Line> lines;
    return lines;
}
void PrintToStderr(const Log::Line& line) {
    const char* prefix = line.level == Log::Level::Error ? "error: " : line.level == Log::Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.text.c_str());
}
// The sink is shared, so that a writer can call it after letting go of the lock while another
// thread installs a new one.
std::shared_ptr<const Log::Sink>& CurrentSink() {
    static std::shared_ptr<const Log::Sink> sink = std::make_shared<const Log::Sink>(PrintToStderr);
    return sink;
}
Log::Level& PrintedLevel() {
    static Log::Level level = Log::Level::Info;
    return level;
}
}  // namespace

void Log::Info(const std::string& text) { Write(Level::Info, text); }
void Log::Warning(const std::string& text) { Write(Level::Warning, text); }
void Log::Error(const std::string& text) { Write(Level::Error, text); }

void Log::Write(Level level, const std::string& text) {
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        auto& lines = Store();
        // At 20000 lines the oldest 10000 go at once, so the costly shift of the remaining lines
        // happens once per 10000 writes instead of on each one.
        if (lines.size() >= kKeptLines) lines.erase(lines.begin(), lines.begin() + kKeptLines / 2);
        lines.push_back({level, text});
        // Stays null below the printed level, which skips the call further down.
        if (level >= PrintedLevel()) sink = CurrentSink();
    }
    // The second test covers an empty sink from SetSink. With the lock released, a sink may itself
    // call Contains or SetSink without deadlock.
    if (sink && *sink) (*sink)(Line{level, text});
}

const std::vector<Log::Line>& Log::Lines() { return Store(); }

bool Log::Contains(const std::string& fragment) {
    std::lock_guard<std::mutex> lock(LogMutex());
    for (const auto& line : Store())
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard<std::mutex> lock(LogMutex());
    Store().clear();
}

void Log::SetSink(Sink sink) {
    auto fresh = std::make_shared<const Sink>(std::move(sink));
    std::lock_guard<std::mutex> lock(LogMutex());
    CurrentSink() = std::move(fresh);
}

void Log::UseStderr() { SetSink(PrintToStderr); }

void Log::SetPrintedLevel(Level level) {
    std::lock_guard<std::mutex> lock(LogMutex());
    PrintedLevel() = level;
}
