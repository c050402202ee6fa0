#pragma once
#include <string>

// Input and messages shared by the brelvak-tool commands.
struct ToolIo {
    // Everything on standard input, byte for byte.
    static std::string ReadStdin();
    // Writes the text to standard output unchanged; false when it could not be written.
    static bool WriteStdout(const std::string& text);
    // "brelvak-tool <command>: <message>" on standard error; returns the runtime-failure exit code 1.
    static int Fail(const std::string& command, const std::string& message);
    // The check of a --max-seconds value: "" for a number of battle seconds above 0 and at most
    // kMaxBattleSeconds, else why not (NaN, infinity and values past the limit included).
    static constexpr double kMaxBattleSeconds = 86400;
    static std::string CheckBattleSeconds(const std::string& text);
    // The last error the unit template loader logged about that unit, or "".
    static std::string TemplateLoadError(const std::string& characterId);
};
