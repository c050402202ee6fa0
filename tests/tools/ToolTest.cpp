/*
 * Runs the built command-line tool as a separate process and judges it by its exit code, stdout
 * and stderr. RunTool passes text in and out through files in a temporary folder and selects the
 * content folder through an environment variable: the fixtures by default, BRELVAK_CONTENT_DIR for
 * the tests that fight battles. The tests hold the tool to one convention: 0 for success, 1 when
 * the input or the work fails, 2 for a wrong command line. Some expected values come from project
 * code linked into this test, others from stored files or numbers written out here.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "TempFolder.h"
#include "data/JsonFormatter.h"
#include "data/StringCompressor.h"
#include "match/BattleRules.h"
#include "platform/Resources.h"

namespace {
namespace fs = std::filesystem;

const std::string kFixtures = std::string(BRELVAK_TEST_DIR) + "/fixtures";
// The default content for RunTool. The unit names, levels, board sizes and stats expected from the
// campaign and stats commands depend on these files.
const std::string kContent = kFixtures + "/content";

struct ToolRun {
    // Stays -1 unless the shell that ran the tool exited normally, a value that matches none of
    // the codes expected below.
    int code = -1;
    std::string out;
    std::string err;
    // Counts line breaks, so a last line without one isn't counted. Expecting 1 therefore also
    // requires the message to end its line.
    size_t ErrLines() const { return size_t(std::count(err.begin(), err.end(), '\n')); }
};

// Puts the text in single quotes for the shell. A single quote can't be escaped inside them, so
// each one closes the quoting, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built brelvak-tool with the arguments (already quoted where needed) and the text on stdin.
ToolRun RunTool(const std::string& args, const std::string& input = "", const std::string& content = kContent) {
    const TempFolder folder("brelvak-tool");
    const fs::path& dir = folder.Path();
    WriteFileText((dir / "in").string(), input);
    // The variable set in front of the command holds for this one process, so the test's own
    // environment stays as it was. args goes in unquoted because one string carries several
    // arguments. Stdin comes from a file even when the input is empty, so a command that reads it
    // meets the end of the file at once instead of waiting for a terminal.
    const std::string command = "BRELVAK_CONTENT=" + Quote(content) + " " + Quote(std::string(BRELVAK_BUILD_DIR) + "/brelvak-tool") + " " +
                                args + " < " + Quote((dir / "in").string()) + " > " + Quote((dir / "out").string()) + " 2> " +
                                Quote((dir / "err").string());
    int status = std::system(command.c_str());
    ToolRun run;
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileText((dir / "out").string()).value_or("");
    run.err = ReadFileText((dir / "err").string()).value_or("");
    return run;
}

std::string CampaignPath(const std::string& name) { return kFixtures + "/campaigns/" + name; }

// Splits at line breaks. A final line break adds no empty entry and a last line without one is
// kept, so "a\nb" and "a\nb\n" both give two lines, while the empty line in "a\n\nb" counts and
// gives three.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}
}  // namespace

TEST(Tool, UsageErrorsExitTwoWithOneLine) {
    // The cases cover a missing command, a group without its command, unknown names, values that
    // are out of range or not numbers, one army without the other, and an argument too many.
    const char* cases[] = {"",
                           "playlog",
                           "json",
                           "bogus",
                           "playlog bogus",
                           "unit stats",
                           "unit stats CharacterTestFootMan --level 0",
                           "unit stats CharacterTestFootMan --level x",
                           "campaign check",
                           "sim --team1 a.json",
                           "sim --team1 a --team2 b --map 0",
                           "sim --team1 a --team2 b --max-seconds -5",
                           "playlog encode extra"};
    for (const char* args : cases) {
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, 2) << args;
        EXPECT_EQ(run.ErrLines(), 1u) << args << ": " << run.err;
        // rfind with position 0 tries only the start of the string, so this asks whether the
        // message begins with the tool's name.
        EXPECT_EQ(run.err.rfind("brelvak-tool", 0), 0u) << run.err;
    }
    EXPECT_NE(RunTool("playlog bogus").err.find("unknown command \"bogus\""), std::string::npos);
    ToolRun help = RunTool("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("campaign"), std::string::npos);
}

TEST(Tool, PlaylogEncodeAndDecodeAreInverse) {
    const std::string log = ReadFileText(kFixtures + "/playlog.json").value();
    ToolRun encoded = RunTool("playlog encode", log);
    ASSERT_EQ(encoded.code, 0) << encoded.err;
    // Only the first line is decompressed; without a line break find gives npos and substr keeps
    // the whole text. Decompressing with StringCompressor ties the tool to the game's format,
    // which a round trip through the tool alone couldn't show.
    EXPECT_EQ(StringCompressor::DecompressString(encoded.out.substr(0, encoded.out.find('\n'))).value_or("<failed>"), log);

    // The encoded text goes back exactly as it was written, a trailing line break included, and
    // the log must come out byte for byte with nothing added.
    ToolRun decoded = RunTool("playlog decode", encoded.out);
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, log);

    // text the game compressed, without a trailing line break
    ToolRun fromGame = RunTool("playlog decode", StringCompressor::CompressString("{\"playerName\":\"\"}"));
    EXPECT_EQ(fromGame.code, 0);
    EXPECT_EQ(fromGame.out, "{\"playerName\":\"\"}");
}

TEST(Tool, PlaylogDecodeRefusesBrokenInput) {
    // The last case is well-formed Base64, so it has to be refused for what it contains. Its
    // length of 9 is given because the literal holds zero bytes: without it the string would end
    // after the first byte.
    const std::string cases[] = {"", "not base64 at all",
                                 "eAAAAB+LC===", StringCompressor::Base64Encode(std::string("\x05\0\0\0hello", 9))};
    for (const std::string& input : cases) {
        ToolRun run = RunTool("playlog decode", input);
        EXPECT_EQ(run.code, 1) << input;
        // Nothing may reach stdout on failure, where the next program in a pipe would take it for
        // a decoded log.
        EXPECT_EQ(run.out, "") << input;
        EXPECT_EQ(run.ErrLines(), 1u) << run.err;
        EXPECT_NE(run.err.find("playlog decode"), std::string::npos) << run.err;
    }
}

TEST(Tool, JsonFormatIndentsValidJsonOnly) {
    // The characterId holds a comma, a colon and braces inside its quotes. A formatter that broke
    // lines at these characters without keeping track of strings would change the value.
    const std::string compact =
        R"({"campaignType":1,"boardSize":{"x":20.0,"y":20.0},"enemyDataList":[{"characterId":"A,B:{C}","level":2}]})";
    ToolRun run = RunTool("json format", compact);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, JsonFormatter::FormatJson(compact) + "\n");
    // The comparison above would still hold if JsonFormatter itself altered the data, so the
    // parsed values are compared as well.
    EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(compact));

    for (const char* bad : {"", "{\"a\":", "[1,]"}) {
        ToolRun failed = RunTool("json format", bad);
        EXPECT_EQ(failed.code, 1) << bad;
        EXPECT_EQ(failed.ErrLines(), 1u) << failed.err;
        EXPECT_NE(failed.err.find("not valid JSON"), std::string::npos) << failed.err;
    }
}

TEST(Tool, CampaignCheckPassesSoundFiles) {
    ToolRun run = RunTool("campaign check " + Quote(CampaignPath("good.json")) + " " + Quote(CampaignPath("small_board.json")));
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // One line for each file, in the order of the arguments and with the path as it was given.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{CampaignPath("good.json") + ": ok", CampaignPath("small_board.json") + ": ok"}));
    EXPECT_EQ(run.err, "");
}

TEST(Tool, CampaignCheckReportsEveryProblemWithFileAndEntry) {
    const std::string file = CampaignPath("problems.json");
    ToolRun run = RunTool("campaign check " + Quote(file));
    EXPECT_EQ(run.code, 1);
    // The whole list is compared, so the order counts: entry 8 with its wrong type and the entries
    // with a level outside 1..12 come first, then the unit and placement problems by entry. Tiles
    // count from 0, which makes x = 10 the first column past a 10x10 board. Entry 0 has no problem
    // of its own and appears only as the unit that entries 6 and 7 overlap.
    const std::vector<std::string> expected = {
        file + ": enemyDataList[8]: \"x\" must be an integer",
        file + ": enemyDataList[10] (CharacterTestFootMan): level 0 is outside 1..12",
        file + ": enemyDataList[11] (CharacterTestFootMan): level 13 is outside 1..12",
        file + ": enemyDataList[12] (CharacterTestFootMan): level 1000000000 is outside 1..12",
        file + ": enemyDataList[1] (CharacterTestFootMen): unknown unit: no template units/CharacterTestFootMen.json",
        file + ": enemyDataList[2] (CharacterTestFootMan): tile (10, 0) is outside the 10x10 board",
        file + ": enemyDataList[3] (CharacterTestFootMan): tile (0, -1) is outside the 10x10 board",
        file +
            ": enemyDataList[4] (CharacterTestGiant): a LARGE unit at (0, 5) needs its 3x3 block inside the 10x10 board, off the outer "
            "ring",
        file +
            ": enemyDataList[5] (CharacterTestGiant): a LARGE unit at (8, 9) needs its 3x3 block inside the 10x10 board, off the outer "
            "ring",
        file + ": enemyDataList[6] (CharacterTestGiant): overlaps enemyDataList[0] (CharacterTestFootMan) at tile (2, 2)",
        file + ": enemyDataList[7] (CharacterTestFootMan): overlaps enemyDataList[0] (CharacterTestFootMan) at tile (2, 2)",
        file + ": enemyDataList[9] (CharacterTestBroken): unknown unit: units/CharacterTestBroken.json: \"stat\" must be an object",
    };
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(run.ErrLines(), 1u);
    // The findings go to stdout and the summary to stderr. Its count of 12 is the number of
    // findings expected above.
    EXPECT_NE(run.err.find("12 problem(s) in 1 of 1 file(s)"), std::string::npos) << run.err;
}

TEST(Tool, CampaignCheckReportsUnreadableFilesAndGoesOn) {
    const std::string missing = CampaignPath("missing.json");
    ToolRun run = RunTool("campaign check " + Quote(CampaignPath("bad_json.json")) + " " + Quote(CampaignPath("bad_fields.json")) + " " +
                          Quote(missing) + " " + Quote(CampaignPath("good.json")));
    EXPECT_EQ(run.code, 1);
    auto lines = Lines(run.out);
    // Four files give five lines: one for the broken JSON, two for the file with bad fields, one
    // for the missing file and one for the sound file. The sound one stands last to show that the
    // earlier failures didn't stop the run.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    // Only the start is compared, which leaves the parser's wording after the line number free.
    EXPECT_EQ(lines[0].rfind(CampaignPath("bad_json.json") + ": not valid JSON (parse error at line 2", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], CampaignPath("bad_fields.json") + ": campaign: \"campaignType\" must be an integer");
    EXPECT_EQ(lines[2], CampaignPath("bad_fields.json") +
                            ": enemyDataList[0] (CharacterNobody): unknown unit: no template units/CharacterNobody.json");
    EXPECT_EQ(lines[3], missing + ": cannot read the file");
    EXPECT_EQ(lines[4], CampaignPath("good.json") + ": ok");
}

TEST(Tool, CampaignCheckSizesTheBoardByTheScenesNodeRadius) {
    // 10 / (2 * 2.0) = 2.5 tiles rounds to 2; 20 / 4 = 5
    const std::string wide = kFixtures + "/wide_tiles";
    // The same file passes with the default content, so the new finding comes from the wider tiles
    // alone. A 2x2 board has the columns 0 and 1, which puts x = 2 just outside.
    ToolRun small = RunTool("campaign check " + Quote(CampaignPath("small_board.json")), "", wide);
    EXPECT_EQ(small.code, 1);
    EXPECT_EQ(Lines(small.out),
              (std::vector<std::string>{CampaignPath("small_board.json") +
                                        ": enemyDataList[1] (CharacterTestFootMan): tile (2, 0) is outside the 2x2 board"}));
    ToolRun good = RunTool("campaign check " + Quote(CampaignPath("good.json")), "", wide);
    // With a node radius of 1 this board has 20 / 2 = 10 tiles a side, and (9, 9) is its last
    // tile. With 5 tiles a side it lies outside. Other findings may stand beside this one, so the
    // output is searched rather than compared whole.
    EXPECT_NE(good.out.find("enemyDataList[2] (CharacterTestFootMan): tile (9, 9) is outside the 5x5 board"), std::string::npos)
        << good.out;

    // without an in-game scene the node radius is 1
    const fs::path bare = fs::temp_directory_path() / ("brelvak_tool_bare_" + std::to_string(::getpid()));
    fs::create_directories(bare / "units");
    fs::copy_file(kContent + "/units/CharacterTestFootMan.json", bare / "units/CharacterTestFootMan.json",
                  fs::copy_options::overwrite_existing);
    // Here the board has 10 / (2 * 1.0) = 5 tiles a side, so tile (2, 0), refused on the 2x2 board
    // above, fits.
    ToolRun noScene = RunTool("campaign check " + Quote(CampaignPath("small_board.json")), "", bare.string());
    EXPECT_EQ(noScene.code, 0) << noScene.out << noScene.err;
    fs::remove_all(bare);
}

TEST(Tool, UnitStatsWritesTheLevelledStats) {
    ToolRun run = RunTool("unit stats CharacterTestFootMan --level 3");
    ASSERT_EQ(run.code, 0) << run.err;
    // With exceptions turned off, broken output gives a discarded value that isn't an object, and
    // the next check fails with the output shown.
    auto stats = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << run.out;
    EXPECT_EQ(stats["level"], 3);
    // Level 3 is two steps above level 1, and the gain is cut off, not rounded: 0.08 * 11 * 2 =
    // 1.76 adds 1, where rounding would give 13. For the hit points 20.8 adds 20.
    EXPECT_EQ(stats["attack"], 12);  // 11 + trunc(0.08 * 11 * 2)
    EXPECT_EQ(stats["maxHP"], 150);  // 130 + trunc(0.08 * 130 * 2)
    EXPECT_EQ(stats["cost"], 10);
    // The raw text is searched because a parsed number doesn't show how it was written. A float
    // widened to double would print as about 1.10000002, and the comma in the pattern rules out
    // such extra digits.
    EXPECT_EQ(run.out.find("\"coolTime\": 1.1,") != std::string::npos, true) << run.out;

    // Without --level the attack is the unraised 11 that the formula above starts from.
    ToolRun base = RunTool("unit stats CharacterTestFootMan");
    ASSERT_EQ(base.code, 0);
    EXPECT_EQ(nlohmann::json::parse(base.out)["attack"], 11);

    // The third id would lead out of the units folder if it were joined to a template path. It has
    // to get the same answer as an id that has no template.
    for (const char* id : {"CharacterNobody", "CharacterTestBroken", "../scenes/Ingame"}) {
        ToolRun unknown = RunTool(std::string("unit stats ") + Quote(id));
        EXPECT_EQ(unknown.code, 1) << id;
        EXPECT_EQ(unknown.out, "");
        EXPECT_EQ(unknown.ErrLines(), 1u) << unknown.err;
        EXPECT_NE(unknown.err.find("unknown unit"), std::string::npos) << unknown.err;
    }
}

TEST(Tool, SimReportsUnreadableArmiesAsRuntimeFailures) {
    ToolRun run = RunTool("sim --team1 " + Quote(CampaignPath("missing.json")) + " --team2 " + Quote(CampaignPath("good.json")));
    // The command line is well formed and the failure lies in a file, so the code is 1 and not the
    // 2 of a usage error.
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_EQ(run.ErrLines(), 1u) << run.err;
}

// The tool fights a record exactly as the server does: every stored battle ends as stored.
TEST(Tool, SimFightsStoredRecordsAsStored) {
    const std::string dir = std::string(BRELVAK_TEST_DIR) + "/../match/battles/";
    const auto expected = nlohmann::json::parse(ReadFileText(dir + "expected.json").value());
    for (const auto& [name, want] : expected["battles"].items()) {
        std::string args = "sim --record " + Quote(dir + name + ".record.json");
        // Only some battles have a stored opponent file; the others are fought from the record
        // alone.
        if (fs::exists(dir + name + ".opponent.json")) args += " --opponent " + Quote(dir + name + ".opponent.json");
        ToolRun run = RunTool(args, "", BRELVAK_CONTENT_DIR);
        ASSERT_EQ(run.code, 0) << name << ": " << run.err;
        const auto got = nlohmann::json::parse(run.out);
        // These values are compared exactly, the frame count and the hash included, so a change to
        // the rules or the arithmetic that shifts one of them in a stored battle fails here.
        for (const char* key : {"result", "team1CurrentCost", "team2CurrentCost", "frames", "positionsHash"})
            EXPECT_EQ(got[key], want[key]) << name << " " << key;
        // The battle's time is printed to the frame, three decimals at most.
        std::smatch seconds;
        ASSERT_TRUE(std::regex_search(run.out, seconds, std::regex(R"("battleSeconds":\s*([0-9]+(\.[0-9]{1,3})?)[,}])"))) << run.out;
        const double value = std::stod(seconds[1].str());
        // Rounding value times the frame rate finds the nearest whole frame, and dividing again
        // gives that frame's exact time. Three decimals can be off by at most 0.0005: at 60 frames
        // a second, frame 100 ends at 1.66667 and prints as 1.667.
        EXPECT_NEAR(value, std::round(value * BattleRules::kFramesPerSecond) / BattleRules::kFramesPerSecond, 0.0005)
            << name << ": " << run.out;
        EXPECT_GT(value, 0.0) << name;
    }
    EXPECT_EQ(RunTool("sim --record a.json --team1 b.json").code, 2);  // a record or two armies, not both
}

// A record fixes its own seed, map and time limit: the tool refuses the options that would change
// them (one line naming the option) rather than fight another battle than the record's.
TEST(Tool, SimRefusesWhatARecordFixes) {
    const std::string record = Quote(std::string(BRELVAK_TEST_DIR) + "/../match/battles/melee.record.json");
    // The record has to run on its own first. Otherwise the refusals below could come from the
    // record and not from the added option.
    ASSERT_EQ(RunTool("sim --record " + record, "", BRELVAK_CONTENT_DIR).code, 0);
    for (const char* option : {"--seed", "--map", "--max-seconds"}) {
        ToolRun run = RunTool("sim --record " + record + " " + option + " 1", "", BRELVAK_CONTENT_DIR);
        EXPECT_EQ(run.code, 2) << option << ": " << run.out;
        EXPECT_EQ(run.ErrLines(), 1u) << option << ": " << run.err;
        EXPECT_EQ(run.err.rfind(std::string("brelvak-tool sim: ") + option + " ", 0), 0u) << run.err;
        EXPECT_TRUE(run.out.empty()) << option << ": " << run.out;
    }
}

// The tool runs battles on machines with no display or sound: it loads no window, drawing or
// sound library (the studio's portraits are drawn by brelvak-studio, which it runs in its place).
TEST(Tool, LoadsNoWindowDrawingOrSoundLibrary) {
    // ldd also lists the libraries that other libraries pull in, so an indirect dependency is
    // found too. Its error text joins the listing and is shown when a check fails.
    const std::string command = "ldd " + Quote(std::string(BRELVAK_BUILD_DIR) + "/brelvak-tool") + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    ASSERT_EQ(::pclose(pipe), 0) << listing;
    // Proves that ldd listed real libraries. An empty listing would pass the loop below without
    // showing anything.
    ASSERT_NE(listing.find("libc.so"), std::string::npos) << listing;
    const std::regex desktop(R"((libSDL|libGL|libEGL|libX|libxcb|libwayland|libdrm|libasound|libpulse|libopenal|libimgui))");
    for (const std::string& line : Lines(listing)) EXPECT_FALSE(std::regex_search(line, desktop)) << line;
}

TEST(Tool, BalanceRefusesBadInputWithOneLine) {
    // A plain file stands where --out needs a folder. That command line is correct and only the
    // writing fails, hence the code 1 in the last case.
    const fs::path file = fs::temp_directory_path() / ("brelvak_balance_file_" + std::to_string(::getpid()));
    WriteFileText(file.string(), "not a folder");
    struct Case {
        std::string args;
        int code;
        const char* fragment;
    };
    // A budget of 20 can't field a single knight at 40, so that case is refused instead of fought
    // with an empty side. The nan case matters because nan fails every ordered comparison: a check
    // that only asked for value <= 0 would let it through.
    const Case cases[] = {
        {"balance --units CharacterOrcPeon,NoSuchUnit", 2, "unknown unit \"NoSuchUnit\""},
        {"balance --units CharacterOrcPeon,CharacterHumanKnight --cost 20", 2, "CharacterHumanKnight (cost 40)"},
        {"balance --units CharacterOrcPeon", 2, "at least two units"},
        {"balance --units CharacterOrcPeon,CharacterHumanPeasant --seeds 0", 2, "--seeds"},
        {"balance --units CharacterOrcPeon,CharacterHumanPeasant,CharacterOrcPeon", 2, "\"CharacterOrcPeon\" is named twice"},
        // Limits a battle's frame count cannot hold would end every battle before it began.
        {"balance --units CharacterOrcPeon,CharacterHumanPeasant --max-seconds 1e30", 2, "--max-seconds"},
        {"balance --units CharacterOrcPeon,CharacterHumanPeasant --max-seconds nan", 2, "--max-seconds"},
        {"balance --units CharacterOrcPeon,CharacterHumanPeasant --max-seconds 0", 2, "--max-seconds"},
        {"sim --team1 a --team2 b --max-seconds inf", 2, "--max-seconds"},
        {"balance --units CharacterOrcPeon,CharacterHumanPeasant --out " + Quote(file.string()), 1, "cannot write to --out"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args, "", BRELVAK_CONTENT_DIR);
        EXPECT_EQ(run.code, c.code) << c.args << ": " << run.err;
        EXPECT_EQ(run.ErrLines(), 1u) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args;
    }
    fs::remove(file);
}

// A small matrix: every pair fought both ways, scores that add up to 1 across the diagonal, both
// sides fielding the same cost as nearly as the units allow, and the three files written.
TEST(Tool, BalanceWritesTheEqualCostMatrix) {
    const fs::path out = fs::temp_directory_path() / ("brelvak_balance_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so the files read below
    // were written by this run.
    fs::remove_all(out);
    const std::vector<std::string> ids = {"CharacterHumanCavalry", "CharacterOrcHogRider", "CharacterHumanSpearman"};
    ToolRun run = RunTool(
        "balance --units CharacterHumanCavalry,CharacterOrcHogRider,CharacterHumanSpearman --cost 180 --seeds 2 --jobs 2 --out " +
            Quote(out.string()),
        "", BRELVAK_CONTENT_DIR);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), ids.size()) << run.out;
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(lines[i].rfind(ids[i], 0), 0u) << lines[i];

    const auto m = nlohmann::json::parse(ReadFileText((out / "matrix.json").string()).value());
    ASSERT_EQ(m["units"].size(), ids.size());
    for (size_t r = 0; r < ids.size(); ++r) {
        EXPECT_TRUE(m["score"][r][r].is_null());
        double mean = 0;
        for (size_t c = 0; c < ids.size(); ++c) {
            if (r == c) continue;
            EXPECT_EQ(m["battles"][r][c], 4) << r << " " << c;  // two seeds, both side assignments
            ASSERT_TRUE(m["score"][r][c].is_number()) << r << " " << c;
            // Opposite cells describe the same pairing from its two sides, so the shares add up to
            // one. The tolerance covers floating-point error only.
            EXPECT_NEAR(m["score"][r][c].get<double>() + m["score"][c][r].get<double>(), 1.0, 1e-9);
            const int fielded = m["fieldedCost"][r][c], against = m["opponentFieldedCost"][r][c];
            // What r faced in this cell has to be what c fielded in the opposite one.
            EXPECT_EQ(against, m["fieldedCost"][c][r].get<int>());
            EXPECT_LE(std::abs(fielded - against), 2) << ids[r] << " " << fielded << " against " << ids[c] << " " << against;
            // The bounds are a quarter below and above the requested cost: 180 * 0.75 = 135 and
            // 180 * 1.25 = 225.
            EXPECT_GE(fielded, 135);
            EXPECT_LE(fielded, 225);
            // The diagonal is skipped, so each row averages over the other units, here two of
            // them.
            mean += m["score"][r][c].get<double>() / double(ids.size() - 1);
        }
        EXPECT_NEAR(m["meanScore"][r].get<double>(), mean, 1e-3);
    }
    // Nine cavalry (20) against ten hog riders (18): the same 180, where filling each side up to
    // the cost alone would field 180 against 162.
    EXPECT_EQ(m["fieldedCost"][0][1], 180);
    EXPECT_EQ(m["opponentFieldedCost"][0][1], 180);

    const auto csv = Lines(ReadFileText((out / "matrix.csv").string()).value());
    ASSERT_EQ(csv.size(), ids.size() + 1);
    EXPECT_EQ(csv[0], "unit,CharacterHumanCavalry,CharacterOrcHogRider,CharacterHumanSpearman,mean");
    const std::string png = ReadFileText((out / "matrix.png").string()).value_or("");
    // A PNG file begins with these eight fixed bytes. Nothing after them is looked at, so the
    // picture itself isn't covered.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    fs::remove_all(out);
}

// A battle that cannot end within the limit is counted as unfinished, not waited for.
TEST(Tool, BalanceReportsBattlesThatDoNotEndAsUnfinished) {
    const fs::path out = fs::temp_directory_path() / ("brelvak_balance_open_" + std::to_string(::getpid()));
    ToolRun run = RunTool(
        "balance --units CharacterOrcPeon,CharacterHumanPeasant --cost 20 --seeds 1 --max-seconds 0.5 --out " + Quote(out.string()), "",
        BRELVAK_CONTENT_DIR);
    ASSERT_EQ(run.code, 0) << run.err;
    // One seed with both side assignments makes two battles. Leaving both unfinished still counts
    // as a successful run with code 0.
    EXPECT_NE(run.out.find("2 of 2 battles unfinished"), std::string::npos) << run.out;
    const auto m = nlohmann::json::parse(ReadFileText((out / "matrix.json").string()).value());
    // With no finished battle there is no score, and null keeps that apart from a lost 0 or an
    // even 0.5.
    EXPECT_TRUE(m["score"][0][1].is_null());
    EXPECT_EQ(m["unfinished"][0][1], 2);
    EXPECT_NE(ReadFileText((out / "matrix.csv").string()).value().find("unfinished"), std::string::npos);
    fs::remove_all(out);
}
