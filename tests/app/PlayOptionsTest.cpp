/*
 * Checks the command-line parser of the play command: the values it reads, its defaults, and the
 * exit code and message for wrong usage and for help.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/PlayOptions.h"

namespace {
ParsedPlayOptions Parse(std::vector<const char*> args) {
    // Parse expects the program name in the first place, as main receives it, so the tests can
    // list just the options.
    args.insert(args.begin(), "brelvak");
    return PlayOptions::Parse(int(args.size()), args.data());
}
}  // namespace

TEST(PlayOptions, ReadsEveryOption) {
    auto parsed = Parse({"--backend", "http://127.0.0.1:8080", "--data-dir", "saves", "--seed", "42"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->backendUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(parsed.options->dataDir, "saves");
    EXPECT_EQ(parsed.options->seed, 42u);

    auto defaults = Parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->backendUrl, "");
    EXPECT_EQ(defaults.options->seed, std::nullopt);
}

TEST(PlayOptions, UsageErrorsExitWithTwoAndOneLine) {
    // In turn: a seed that is no number, an unknown option, an address without a scheme, and an
    // option whose value is missing.
    for (auto args :
         std::vector<std::vector<const char*>>{{"--seed", "many"}, {"--bogus"}, {"--backend", "127.0.0.1:8080"}, {"--data-dir"}}) {
        auto parsed = Parse(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_EQ(parsed.exitCode, 2) << args[0];
        EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
        // rfind with position 0 matches at the very start, so this is a prefix check.
        EXPECT_EQ(parsed.message.rfind("brelvak play: ", 0), 0u) << parsed.message;
    }
    auto help = Parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--backend"), std::string::npos);
}
