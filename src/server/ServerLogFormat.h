#pragma once
#include <chrono>
#include <string>

#include "platform/Log.h"

// The server's log line: an ISO-8601 UTC timestamp with milliseconds, the level, the text.
//   2024-03-13T12:00:00.123Z INFO brelvak-server: listening on 127.0.0.1:8080
class ServerLogFormat {
public:
    static std::string Line(Log::Level level, const std::string& text, std::chrono::system_clock::time_point at);
    // Sends every log line, so formatted, to standard error.
    static void InstallOnStderr();
};
