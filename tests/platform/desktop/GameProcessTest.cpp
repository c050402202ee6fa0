/*
 * Starts the built game as a child process through the shell and checks the exit code and printed
 * text of two launches that must end early. RunGame gathers both into a GameRun, and each test
 * skips itself when the binary has not been built.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {
struct GameRun {
    // Stays -1 when no normal exit was seen, which can't be mistaken for the 1 or 2 the tests
    // expect.
    int exitCode = -1;
    std::string output;
};

// Runs the game with the given shell environment prefix and arguments, standard error captured.
GameRun RunGame(const std::string& environment, const std::string& arguments) {
    const std::string binary = std::string(BRELVAK_BUILD_DIR) + "/brelvak";
    const std::string command = environment + " '" + binary + "' " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer;
    while (fgets(buffer.data(), int(buffer.size()), pipe)) run.output += buffer.data();
    // pclose waits for the shell to end and gives a wait status, not an exit code, so it has to be
    // decoded first.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
}  // namespace

TEST(GameProcess, WithoutADisplayItSaysSoInOneLineAndExitsWithOne) {
    if (!std::filesystem::exists(std::string(BRELVAK_BUILD_DIR) + "/brelvak")) GTEST_SKIP() << "the game is not built";
    const GameRun run = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--data-dir /nonexistent/never-made");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output.rfind("brelvak play: no display available", 0), 0u) << run.output;
    // The first newline must be the last character. Empty output would pass here, as both sides
    // become npos, but the prefix check above fails on it.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;  // one line
}

TEST(GameProcess, AUsageErrorExitsWithTwo) {
    if (!std::filesystem::exists(std::string(BRELVAK_BUILD_DIR) + "/brelvak")) GTEST_SKIP() << "the game is not built";
    EXPECT_EQ(RunGame("", "--seed lots").exitCode, 2);
}
