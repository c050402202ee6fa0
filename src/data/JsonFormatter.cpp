/*
 * Lays out JSON text in a single pass over its characters, tracking only the nesting depth and
 * whether the position is inside a string. Structural characters outside strings trigger line
 * feeds, indents or a space.
 */
#include "data/JsonFormatter.h"

namespace {
// A quote is escaped when the run of backslashes directly before it has odd length.
bool IsEscaped(const std::string& str, size_t quoteIndex) {
    // In \" the run is one backslash, so the quote is text; in \\" it is two, an escaped
    // backslash, so the quote ends the string.
    size_t backslashes = 0;
    while (backslashes < quoteIndex && str[quoteIndex - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

void AppendIndents(std::string& out, int depth) {
    for (int i = 0; i < depth; ++i) out += JsonFormatter::INDENT_STRING;
}
}  // namespace

std::string JsonFormatter::FormatJson(const std::string& str) {
    std::string out;
    out.reserve(str.size() * 2);
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < str.size(); ++i) {
        const char c = str[i];
        if (c == '"') {
            out += c;
            if (!IsEscaped(str, i)) inString = !inString;
        } else if (inString) {
            out += c;
        } else if (c == '{' || c == '[') {
            out += c;
            out += '\n';
            ++depth;
            AppendIndents(out, depth);
        } else if (c == '}' || c == ']') {
            out += '\n';
            // Lowered before indenting so that the closing bracket lines up with the line that
            // opened it. A surplus closer makes the depth negative, which simply adds no indent.
            --depth;
            AppendIndents(out, depth);
            out += c;
        } else if (c == ',') {
            out += c;
            out += '\n';
            AppendIndents(out, depth);
        } else if (c == ':') {
            out += c;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}
