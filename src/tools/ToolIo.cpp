#include "tools/ToolIo.h"

#include <cstdio>
#include <iostream>
#include <iterator>

#include "platform/Log.h"

std::string ToolIo::ReadStdin() {
    std::cin >> std::noskipws;
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

bool ToolIo::WriteStdout(const std::string& text) {
    bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && ok;
}

int ToolIo::Fail(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "brelvak-tool %s: %s\n", command.c_str(), message.c_str());
    return 1;
}

std::string ToolIo::TemplateLoadError(const std::string& characterId) {
    const std::string fileName = "units/" + characterId + ".json";
    const auto& lines = Log::Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->level != Log::Level::Error) continue;
        const std::string prefix = "UnitTemplate.Load: ";
        if (it->text.rfind(prefix, 0) == 0 && it->text.find(fileName) != std::string::npos) return it->text.substr(prefix.size());
    }
    return "";
}
