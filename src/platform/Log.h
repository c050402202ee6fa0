#pragma once
#include <functional>
#include <string>
#include <vector>

// The debug log: plain text lines. Every line is kept in memory (tests read them back); lines at or
// above the printed level are handed to the current sink (standard error by default, silent in
// tools and tests). The sink runs outside the log's lock, so a slow sink holds up only its caller.
class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };
    using Sink = std::function<void(const Line&)>;

    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);

    // Lines written since the last Clear(); at most kKeptLines are kept.
    static const std::vector<Line>& Lines();
    static bool Contains(const std::string& fragment);
    static void Clear();
    static void SetSink(Sink sink);  // empty sink: nothing is printed
    static void UseStderr();
    // The lowest level handed to the sink (Info by default); every line is kept regardless.
    static void SetPrintedLevel(Level level);

    static constexpr size_t kKeptLines = 20000;

private:
    static void Write(Level level, const std::string& text);
};
