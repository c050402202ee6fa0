/*
 * Runs one checker over all the given files, gathers its lines into a single report for standard
 * output, and turns the number of problems into the exit code.
 */
#include "tools/CampaignCheckCommand.h"

#include <fmt/format.h>
#include <cstdio>

#include "tools/CampaignChecker.h"
#include "tools/ToolIo.h"

int RunCampaignCheck(const std::vector<std::string>& files) {
    CampaignChecker checker;
    std::string report;
    size_t problems = 0, badFiles = 0;
    for (const std::string& p : checker.SetupProblems()) {
        report += p + "\n";
        ++problems;
    }
    for (const std::string& file : files) {
        auto found = checker.CheckFile(file);
        if (found.empty()) report += file + ": ok\n";
        for (const std::string& p : found) report += p + "\n";
        problems += found.size();
        badFiles += found.empty() ? 0 : 1;
    }
    ToolIo::WriteStdout(report);
    // Setup problems count as well, so a run in which each file is ok still fails when the scene
    // has a problem.
    if (problems == 0) return 0;
    return ToolIo::Fail("campaign check", fmt::format("{} problem(s) in {} of {} file(s){}", problems, badFiles, files.size(),
                                                      checker.SetupProblems().empty() ? "" : " and in the content they rely on"));
}
