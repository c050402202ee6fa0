/*
 * Turns play log text into its compressed form and back between standard input and output; only
 * the compressed form gains a newline.
 */
#include "tools/PlaylogCommand.h"

#include "data/StringCompressor.h"
#include "tools/ToolIo.h"

namespace {
std::string TrimAsciiWhitespace(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t begin = text.find_first_not_of(space);
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(space);
    return text.substr(begin, end - begin + 1);
}
}  // namespace

int RunPlaylogEncode() {
    const std::string text = ToolIo::ReadStdin();
    if (!ToolIo::WriteStdout(StringCompressor::CompressString(text) + "\n"))
        return ToolIo::Fail("playlog encode", "cannot write the output");
    return 0;
}

int RunPlaylogDecode() {
    // The encoder ends its output with a newline, so trimming lets that output be fed straight
    // back in. Input of nothing but whitespace becomes an empty string.
    const std::string compressed = TrimAsciiWhitespace(ToolIo::ReadStdin());
    std::string error;
    auto text = StringCompressor::DecompressString(compressed, &error);
    if (!text) return ToolIo::Fail("playlog decode", "standard input is not a compressed play log: " + error);
    if (!ToolIo::WriteStdout(*text)) return ToolIo::Fail("playlog decode", "cannot write the output");
    return 0;
}
