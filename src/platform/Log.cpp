#include "platform/Log.h"

#include <cstdio>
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
Log::Sink& CurrentSink() {
    static Log::Sink sink = [](const Log::Line& line) {
        const char* prefix = line.level == Log::Level::Error ? "error: " : line.level == Log::Level::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, line.text.c_str());
    };
    return sink;
}
}  // namespace

void Log::Info(const std::string& text) { Write(Level::Info, text); }
void Log::Warning(const std::string& text) { Write(Level::Warning, text); }
void Log::Error(const std::string& text) { Write(Level::Error, text); }

void Log::Write(Level level, const std::string& text) {
    std::lock_guard<std::mutex> lock(LogMutex());
    auto& lines = Store();
    if (lines.size() >= kKeptLines) lines.erase(lines.begin(), lines.begin() + kKeptLines / 2);
    lines.push_back({level, text});
    if (CurrentSink()) CurrentSink()(lines.back());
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
    std::lock_guard<std::mutex> lock(LogMutex());
    CurrentSink() = std::move(sink);
}

void Log::UseStderr() {
    SetSink([](const Line& line) {
        const char* prefix = line.level == Level::Error ? "error: " : line.level == Level::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, line.text.c_str());
    });
}
