/*
 * Writes a server function's lines to the log, indented beneath the operation's name.
 */
#include "backend/BackendCall.h"

void BackendCall::LogServerLines(const char* operation, const std::vector<std::string>& lines) {
    Log::Info(operation);
    for (const std::string& line : lines) Log::Info("   >>>>>> " + line);
}
