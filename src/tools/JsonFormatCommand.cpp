/*
 * Standard input is parsed only to reject invalid JSON; the formatter then works on the original
 * text, not the parsed value, and a final newline is added when the result lacks one.
 */
#include "tools/JsonFormatCommand.h"

#include <nlohmann/json.hpp>

#include "data/JsonFields.h"
#include "data/JsonFormatter.h"
#include "tools/ToolIo.h"

int RunJsonFormat() {
    const std::string text = ToolIo::ReadStdin();
    nlohmann::json parsed;
    std::string error;
    if (!JsonFields::Parse(text, parsed, &error)) return ToolIo::Fail("json format", "standard input is " + error);
    std::string formatted = JsonFormatter::FormatJson(text);
    if (formatted.empty() || formatted.back() != '\n') formatted += '\n';
    if (!ToolIo::WriteStdout(formatted)) return ToolIo::Fail("json format", "cannot write the output");
    return 0;
}
