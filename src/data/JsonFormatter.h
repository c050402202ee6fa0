#pragma once
#include <string>

// Re-indents compact JSON text: a line feed and one indent per level after "{" and "[", before
// "}" and "]" and after ","; one space after ":". Text inside strings, and any whitespace already
// present, is copied unchanged. The text is not checked for being valid JSON.
class JsonFormatter {
public:
    static constexpr const char* INDENT_STRING = "    ";
    static std::string FormatJson(const std::string& str);
};
