// brelvak-tool: command-line tools over the game's data and simulation.
// Exit codes: 0 success, 1 runtime failure, 2 usage error; errors are one line on standard error.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "tools/BalanceCommand.h"
#include "tools/CampaignCheckCommand.h"
#include "tools/JsonFormatCommand.h"
#include "tools/PlaylogCommand.h"
#include "tools/SimCommand.h"
#include "tools/StudioCommand.h"
#include "tools/ToolIo.h"
#include "tools/UnitStatsCommand.h"

namespace {
// Returned for command lines that cannot be run, as opposed to 1 for a command that ran and
// failed.
constexpr int kUsageError = 2;

// Parsed handles and option values for the whole command line. CLI11 keeps references to the value
// fields and writes to them while parsing, so the object must stay in place from Define until
// parsing is over. The App pointers belong to the root app and are valid only as long as it lives.
struct Commands {
    CLI::App* playlogEncode = nullptr;
    CLI::App* playlogDecode = nullptr;
    CLI::App* jsonFormat = nullptr;
    CLI::App* campaignCheck = nullptr;
    CLI::App* unitStats = nullptr;
    CLI::App* sim = nullptr;
    CLI::App* studio = nullptr;
    CLI::App* balance = nullptr;
    std::vector<std::string> campaignFiles;
    std::string unitId;
    // Stays 1 when --level is not given, since CLI11 leaves the variable of an absent option
    // untouched.
    int unitLevel = 1;
    SimOptions simOptions;
    StudioOptions studioOptions;
    BalanceOptions balanceOptions;
};

CLI::App* AddGroup(CLI::App& app, const char* name, const char* description) {
    CLI::App* group = app.add_subcommand(name, description);
    // Exactly one subcommand must follow, so a bare "playlog" is a parse error and exits as a
    // usage error.
    group->require_subcommand(1);
    return group;
}

// Declares the command tree and binds each option to a field of c. Rules on single values and on
// pairs of options are attached here, so a breach surfaces as a ParseError in main before any
// command runs. A new command needs a handle in Commands, a definition here and a branch in Run.
void Define(CLI::App& app, Commands& c) {
    app.require_subcommand(1);
    CLI::App* playlog = AddGroup(app, "playlog", "Play logs: JSON text and the compressed text form");
    c.playlogEncode = playlog->add_subcommand("encode", "Standard input (play-log JSON) to the compressed text form");
    c.playlogDecode = playlog->add_subcommand("decode", "Standard input (compressed text form) to the play-log JSON it holds");

    CLI::App* json = AddGroup(app, "json", "JSON text");
    c.jsonFormat = json->add_subcommand("format", "Standard input compact JSON to the indented form");

    CLI::App* campaign = AddGroup(app, "campaign", "Campaign files");
    c.campaignCheck = campaign->add_subcommand("check", "Report every problem of campaign files");
    // Being bound to a vector, this takes one or more file names; required() rejects an empty
    // list.
    c.campaignCheck->add_option("FILE", c.campaignFiles, "Campaign files to check")->required();

    CLI::App* unit = AddGroup(app, "unit", "Unit templates");
    c.unitStats = unit->add_subcommand("stats", "A unit's stats at a level, as JSON");
    c.unitStats->add_option("ID", c.unitId, "Unit identifier, such as CharacterHumanPeasant")->required();
    c.unitStats->add_option("--level", c.unitLevel, "Level to write before printing (1 to 1000)")->check(CLI::Range(1, 1000));

    c.sim = app.add_subcommand("sim", "One headless battle between two armies");
    auto* team1 = c.sim->add_option("--team1", c.simOptions.team1File, "Team 1's army: a play log or a campaign file");
    auto* team2 = c.sim->add_option("--team2", c.simOptions.team2File, "Team 2's army: a play log or a campaign file");
    auto* record = c.sim->add_option("--record", c.simOptions.recordFile, "A battle record (JSON or compressed text) to fight again");
    c.sim->add_option("--opponent", c.simOptions.opponentFile, "With --record: the opponent's play log (JSON or compressed text)")
        ->needs(record);
    // CLI11 applies an exclusion in both directions, so the order of the options on the command
    // line does not matter. Leaving out both the record and a team passes the parser and is caught
    // by RunSimCommand.
    record->excludes(team1)->excludes(team2);
    // A record fixes its own seed, map and time limit: the sim command refuses these with --record.
    c.sim->add_option("--seed", c.simOptions.seed, "Random seed (default 1; not with --record)");
    // Bound to a std::optional, like the seed and the time limit, so the sim command can tell an
    // absent option from one given its default value.
    c.sim->add_option("--map", c.simOptions.map, "Battlefield map number (default 1; not with --record)")->check(CLI::Range(1, 99));
    c.sim->add_option("--max-seconds", c.simOptions.maxSeconds, "Battle seconds before the result is UNFINISHED (not with --record)")
        ->check(ToolIo::CheckBattleSeconds, "SECONDS");

    // These two define their own options, but the returned handles are needed for the dispatch in
    // Run.
    c.studio = AddStudioCommand(app, c.studioOptions);
    c.balance = AddBalanceCommand(app, c.balanceOptions);
}

// The first word that names no command of its group, such as "bogus" in "playlog bogus"; "" when none.
std::string UnknownCommand(CLI::App& app, int argc, char** argv) {
    // Follows the words down the command tree. For "playlog bogus" it descends into playlog, finds
    // no such child and returns "bogus"; for "campaign check a.json" it stops at check, which has
    // no children, so the file name is not mistaken for a command.
    CLI::App* current = &app;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // The overload with a filter lists the subcommands that are defined; without one CLI11
        // lists only those already parsed, and nothing has been parsed yet.
        auto children = current->get_subcommands([](CLI::App*) { return true; });
        // An option ends the search too, because the word after it may be its value. What remains
        // is left for the parser to judge.
        if (word.empty() || word[0] == '-' || children.empty()) break;
        CLI::App* next = nullptr;
        for (CLI::App* child : children)
            if (child->get_name() == word) next = child;
        if (!next) return word;
        current = next;
    }
    return "";
}

// Call only after a successful parse. Exactly one subcommand is required at each level, so at most
// one of these leaf commands is marked as parsed and the order of the tests does not matter.
int Run(const Commands& c) {
    if (c.playlogEncode->parsed()) return RunPlaylogEncode();
    if (c.playlogDecode->parsed()) return RunPlaylogDecode();
    if (c.jsonFormat->parsed()) return RunJsonFormat();
    if (c.campaignCheck->parsed()) return RunCampaignCheck(c.campaignFiles);
    if (c.unitStats->parsed()) return RunUnitStats(c.unitId, c.unitLevel);
    if (c.sim->parsed()) return RunSimCommand(c.simOptions);
    if (c.studio->parsed()) return RunStudioCommand(c.studioOptions);
    if (c.balance->parsed()) return RunBalanceCommand(c.balanceOptions);
    std::fprintf(stderr, "brelvak-tool: no command given (see --help)\n");
    return kUsageError;
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetSink({});
    CLI::App app{"Brelvak command-line tools", "brelvak-tool"};
    Commands commands;
    Define(app, commands);
    // Checked before parsing so that the message names the mistyped word itself.
    if (std::string unknown = UnknownCommand(app, argc, argv); !unknown.empty()) {
        std::fprintf(stderr, "brelvak-tool: unknown command \"%s\" (see --help)\n", unknown.c_str());
        return kUsageError;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a help request by throwing as well, with exit code 0; app.exit prints the
        // help text and returns that code. Other parse errors become one line on standard error.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help
        std::fprintf(stderr, "brelvak-tool: %s (see --help)\n", e.what());
        return kUsageError;
    }
    return Run(commands);
}
