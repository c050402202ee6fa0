/*
 * Turns the command line into either a set of options or a message with an exit code. The parser
 * writes straight into local variables, and options is filled only after every check has passed,
 * so a caller can test it alone.
 */
#include "app/PlayOptions.h"

#include <CLI/CLI.hpp>

namespace {
bool IsBackendUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
    return false;
}
}  // namespace

ParsedPlayOptions PlayOptions::Parse(int argc, const char* const* argv) {
    CLI::App app{"Brelvak: the game window", "brelvak play"};
    PlayOptions o;
    uint64_t seed = 0;
    app.add_option("--backend", o.backendUrl, "backend server address http://HOST:PORT (default: the embedded backend)");
    app.add_option("--data-dir", o.dataDir, "folder for the player's local files");
    auto* seedOption = app.add_option("--seed", seed, "random seed (whole number)");
    auto* replay = app.add_option("--replay", o.replayFile, "a recorded battle to watch (a saved battle or a battle record)");
    app.add_option("--opponent", o.opponentFile, "with --replay: the opponent's play log")->needs(replay);
    ParsedPlayOptions parsed;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        parsed.message = app.help();
        parsed.exitCode = 0;
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.message = std::string("brelvak play: ") + e.what();
        parsed.exitCode = 2;
        return parsed;
    }
    if (!o.backendUrl.empty() && !IsBackendUrl(o.backendUrl)) {
        parsed.message = "brelvak play: --backend wants http://HOST:PORT, not \"" + o.backendUrl + "\"";
        parsed.exitCode = 2;
        return parsed;
    }
    // The count separates an explicit --seed 0 from no seed at all, which the number alone could
    // not.
    if (seedOption->count() > 0) o.seed = seed;
    parsed.options = o;
    return parsed;
}
