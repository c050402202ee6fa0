/*
 * Gives the commands their shared input, output and error reporting, with failures handed back as
 * return values or message text for the caller to pass on.
 */
#include "tools/ToolIo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>

#include "platform/Log.h"

std::string ToolIo::ReadStdin() {
    std::cin >> std::noskipws;
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

bool ToolIo::WriteStdout(const std::string& text) {
    bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // The flush runs even after a short write, and its result counts because buffered text may
    // fail only here, for instance on a full disk.
    return std::fflush(stdout) == 0 && ok;
}

int ToolIo::Fail(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "brelvak-tool %s: %s\n", command.c_str(), message.c_str());
    return 1;
}

std::string ToolIo::CheckBattleSeconds(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // The end test rejects trailing text, as in "10s". The range is negated as a whole because
    // comparisons with NaN are false.
    if (text.empty() || end != text.c_str() + text.size() || !(seconds > 0 && seconds <= kMaxBattleSeconds))
        return "\"" + text + "\" is not a number of battle seconds above 0 and at most " + std::to_string(int(kMaxBattleSeconds));
    return "";
}

std::string ToolIo::TemplateLoadError(const std::string& characterId) {
    const std::string fileName = "units/" + characterId + ".json";
    const auto& lines = Log::Lines();
    // Searched from the newest line back, so the latest failure wins.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->level != Log::Level::Error) continue;
        const std::string prefix = "UnitTemplate.Load: ";
        if (it->text.rfind(prefix, 0) == 0 && it->text.find(fileName) != std::string::npos) return it->text.substr(prefix.size());
    }
    return "";
}
