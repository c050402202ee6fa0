#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace {
// Puts the printing back as the other tests expect it: silent, every level.
struct LogReset {
    ~LogReset() {
        Log::SetSink({});
        Log::SetPrintedLevel(Log::Level::Info);
        Log::Clear();
    }
};
}  // namespace

TEST(Log, ThePrintedLevelFiltersTheSinkButEveryLineIsKept) {
    LogReset reset;
    Log::Clear();
    std::vector<std::string> printed;
    Log::SetSink([&](const Log::Line& line) { printed.push_back(line.text); });
    Log::SetPrintedLevel(Log::Level::Warning);
    Log::Info("starting");
    Log::Warning("slow disk");
    Log::Error("no title");
    EXPECT_EQ(printed, (std::vector<std::string>{"slow disk", "no title"}));
    EXPECT_TRUE(Log::Contains("starting"));
}

TEST(Log, ASinkMayUseTheLogItself) {
    LogReset reset;
    Log::Clear();
    int calls = 0;
    // Before, the sink ran under the log's own lock, and this sink waited for ever.
    Log::SetSink([&](const Log::Line& line) {
        ++calls;
        if (line.text == "first") Log::Info(Log::Contains("first") ? "seen" : "missing");
    });
    Log::Info("first");
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Log::Contains("seen"));
}
