/*
 * Fights batches of simulated battles and turns their results into balance reports. CLI parsing
 * fills a BalanceOptions, and RunBalanceCommand then picks one of two runs: a matrix of equal-cost
 * duels between unit types, or the campaign stages against reference armies. Both follow the same
 * path: check the output folder, build a flat list of BattlePlans, hand it to BalanceLab::Fight,
 * then read the outcomes back by index, so the order of the plans must match the bookkeeping kept
 * beside them. Unfinished battles are counted apart from the scores, and a figure with no decided
 * battle behind it stays an empty optional down to the output.
 */
#include "tools/BalanceCommand.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "data/CampaignDataManager.h"
#include "data/UnitCatalogue.h"
#include "match/MapData.h"
#include "match/SimVersion.h"
#include "platform/Log.h"
#include "tools/BalanceHeatMap.h"
#include "tools/BalanceLab.h"
#include "tools/ToolIo.h"
#include "units/UnitTemplate.h"

namespace fs = std::filesystem;

namespace {

// Exit code for bad input; failures at run time pass 1 to Refuse instead.
constexpr int kUsageError = 2;
constexpr const char* kCommand = "brelvak-tool balance";

// Hands the code back so that a caller can report and leave in one statement. The message goes to
// stderr, which keeps stdout for the results.
int Refuse(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kCommand, message.c_str());
    return code;
}

// What the matrix needs of a unit's template, read once during the checks so that pairing needs no
// second lookup.
struct Unit {
    std::string id;
    int cost = 0;
    bool large = false;
};

// The catalogue's units in shop order, camp by camp.
std::vector<std::string> CatalogueUnits(Camp only, bool all, std::string* error) {
    // Filled by the load and then dropped; the caller learns of a failed load from the empty list
    // and from `error`.
    std::vector<std::string> problems;
    auto catalogue = UnitCatalogue::Load(error, problems);
    std::vector<std::string> ids;
    if (!catalogue) return ids;
    // This order sets the order of rows and columns when --units is left out. With `all` set,
    // `only` has no effect.
    for (Camp camp : {Camp::ALLIANCE, Camp::HORDE, Camp::EPIC}) {
        if (!all && camp != only) continue;
        for (const UnitModel& m : *catalogue->List(camp)) ids.push_back(m.characterId);
    }
    return ids;
}

// Writes the folder's files or says why not; tried before any battle is fought.
bool Writable(const std::string& dir, std::string* error) {
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        *error = "cannot write to --out " + dir + (ec ? ": " + ec.message() : ": not a folder");
        return false;
    }
    // A folder can exist and still refuse new files, so opening a small file in it is the real
    // test. The file is removed again at once.
    const fs::path probe = fs::path(dir) / ".balance-write-test";
    std::ofstream f(probe);
    if (!f) {
        *error = "cannot write to --out " + dir;
        return false;
    }
    f.close();
    fs::remove(probe, ec);
    return true;
}

// Binary mode keeps the line ends as they are in `text`. A failed open needs no check of its own,
// because writing to such a stream leaves it failed and the test after the write sees that.
bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) *error = "cannot write " + path.string();
    return bool(f);
}

// Progress display for BalanceLab::Fight. On a terminal one line is redrawn in place by a carriage
// return; when stderr is redirected, calls before the last battle print nothing, so a log isn't
// filled with partial counts.
class Progress {
public:
    explicit Progress(size_t total) : total_(total), tty_(isatty(2)) {}
    void operator()(size_t done) {
        if (!tty_ && done != total_) return;
        std::fprintf(stderr, "%sbalance: %zu/%zu battles%s", tty_ ? "\r" : "", done, total_, done == total_ ? "\n" : "");
        std::fflush(stderr);
    }

private:
    size_t total_;
    bool tty_;
};

// hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
int Jobs(int jobs) { return jobs > 0 ? jobs : std::max(1, int(std::thread::hardware_concurrency())); }

// Any text other than WIN or DRAW scores 0, so callers must take out UNFINISHED first, or it would
// count as a loss for team 1.
double ScoreOf(const std::string& result) { return result == "WIN" ? 1.0 : result == "DRAW" ? 0.5 : 0.0; }

// An empty result keeps "nothing decided" apart from a true score of 0 and avoids dividing by
// zero.
std::optional<double> Mean(double sum, int count) {
    if (count == 0) return std::nullopt;
    return sum / count;
}

// Rounds to three decimals, so 0.66667 is written as 0.667; a missing value becomes a JSON null.
nlohmann::ordered_json OrNull(const std::optional<double>& v) {
    if (!v) return nullptr;
    return std::round(*v * 1000.0) / 1000.0;
}

// Validates everything first, then plans, fights, sums and writes. The checks come before the
// output folder is created, so bad input leaves no folder behind.
int RunMatrix(const BalanceOptions& o) {
    std::string error;
    std::vector<std::string> ids = o.units;
    if (ids.empty()) ids = CatalogueUnits(Camp::ALLIANCE, true, &error);
    if (ids.empty()) return Refuse(1, "no units: " + error);
    std::vector<Unit> units;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        auto t = UnitTemplate::Find(id);
        if (!t) return Refuse(kUsageError, "unknown unit \"" + id + "\" in --units");
        // Looks only at the entries before this one. A repeated unit would get two rows and a duel
        // against itself.
        if (std::find(ids.begin(), ids.begin() + ptrdiff_t(i), id) != ids.begin() + ptrdiff_t(i))
            return Refuse(kUsageError, "unit \"" + id + "\" is named twice in --units");
        // Each side must be able to field at least one of its unit within the target cost.
        if (t->Cost() > o.cost)
            return Refuse(kUsageError,
                          "--cost " + std::to_string(o.cost) + " is less than one " + id + " (cost " + std::to_string(t->Cost()) + ")");
        units.push_back({id, t->Cost(), t->SizeType() == CharacterSizeType::LARGE});
    }
    if (units.size() < 2) return Refuse(kUsageError, "--units needs at least two units");
    // Loaded only to learn whether the map is usable; each plan carries just the number.
    if (!MapData::Load(o.map, &error)) return Refuse(kUsageError, "--map " + std::to_string(o.map) + ": " + error);
    if (!Writable(o.out, &error)) return Refuse(1, error);

    // Every pair (i < j): both side assignments, seeds 1..N.
    struct Duel {
        size_t row, column;  // team 1 is `row`
        int rowCount, columnCount;
    };
    const size_t n = units.size();
    std::vector<Duel> duels;
    std::vector<BattlePlan> plans;
    std::vector<std::vector<BalanceLab::Counts>> counts(n, std::vector<BalanceLab::Counts>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // The capacities passed here bound both counts, and the dereferenced Layout results
            // below depend on that.
            const auto c = BalanceLab::EqualCost(units[i].cost, units[j].cost, o.cost, BalanceLab::Capacity(units[i].large),
                                                 BalanceLab::Capacity(units[j].large));
            counts[i][j] = c;
            // Mirrored so that in any row `a` is the row unit's own count and `b` its opponent's.
            counts[j][i] = {c.b, c.a};
            // Each pair is fought with the teams swapped too, so an edge that comes from being
            // team 1 falls on both units alike. Three units and 4 seeds give 3 pairs x 2 sides x 4
            // seeds = 24 battles.
            for (int side = 0; side < 2; ++side) {
                const size_t a = side ? j : i, b = side ? i : j;
                const int ka = side ? c.b : c.a, kb = side ? c.a : c.b;
                for (int seed = 1; seed <= o.seeds; ++seed) {
                    BattlePlan plan;
                    plan.battleType = BattleType::SANDBOX;
                    plan.seed = uint64_t(seed);
                    plan.map = o.map;
                    plan.maxSeconds = o.maxSeconds;
                    plan.team1.source = units[a].id;
                    plan.team1.units = *BalanceLab::Layout(units[a].id, units[a].large, ka);
                    plan.team2.source = units[b].id;
                    plan.team2.units = *BalanceLab::Layout(units[b].id, units[b].large, kb);
                    plans.push_back(std::move(plan));
                    // Pushed together with the plan: duels[k] describes plans[k], and the loop
                    // over the outcomes relies on the shared index.
                    duels.push_back({a, b, ka, kb});
                }
            }
        }
    Progress progress(plans.size());
    // Blocks until the whole batch is done. std::ref lets the std::function call this Progress
    // object and not a copy.
    const auto outcomes = BalanceLab::Fight(plans, Jobs(o.jobs), std::ref(progress));

    // sum[r][c] holds the points r took from c, and decided[r][c] the battles behind them; each
    // battle is booked in both mirrored cells.
    std::vector<std::vector<double>> sum(n, std::vector<double>(n, 0.0));
    std::vector<std::vector<int>> decided(n, std::vector<int>(n, 0)), unfinished(n, std::vector<int>(n, 0));
    for (size_t k = 0; k < duels.size(); ++k) {
        const Duel& d = duels[k];
        const auto& r = outcomes[k].result;
        // One battle that could not be run ends the command here, before any result file is
        // written.
        if (!r) return Refuse(1, outcomes[k].error);
        if (r->result == "UNFINISHED") {
            ++unfinished[d.row][d.column];
            ++unfinished[d.column][d.row];
            continue;
        }
        // Team 1's points; the other side gets the rest, so a win books 1 and 0 and a draw 0.5
        // each. Mirrored scores therefore add up to 1.
        const double s = ScoreOf(r->result);
        sum[d.row][d.column] += s;
        sum[d.column][d.row] += 1.0 - s;
        ++decided[d.row][d.column];
        ++decided[d.column][d.row];
    }
    std::vector<std::vector<std::optional<double>>> score(n, std::vector<std::optional<double>>(n));
    std::vector<std::optional<double>> rowMean(n);
    for (size_t i = 0; i < n; ++i) {
        double total = 0;
        int cells = 0;
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            score[i][j] = Mean(sum[i][j], decided[i][j]);
            // The row's mean weighs opponents equally, however many battles were decided: 1.0 over
            // 8 battles and 0.5 over 2 give 0.75, not 0.9.
            if (score[i][j]) total += *score[i][j], ++cells;
        }
        rowMean[i] = Mean(total, cells);
    }

    // The ordered variant writes the keys in the order they are added here.
    nlohmann::ordered_json j;
    j["simVersion"] = SimVersion::Current();
    j["cost"] = o.cost;
    j["seeds"] = o.seeds;
    j["map"] = o.map;
    j["maxSeconds"] = o.maxSeconds;
    j["units"] = nlohmann::ordered_json::array();
    for (const Unit& u : units) j["units"].push_back(u.id);
    j["unitCost"] = nlohmann::ordered_json::array();
    for (const Unit& u : units) j["unitCost"].push_back(u.cost);
    j["meanScore"] = nlohmann::ordered_json::array();
    for (const auto& m : rowMean) j["meanScore"].push_back(OrNull(m));
    for (const char* key : {"score", "fieldedCost", "opponentFieldedCost", "battles", "unfinished"})
        j[key] = nlohmann::ordered_json::array();
    for (size_t r = 0; r < n; ++r) {
        nlohmann::ordered_json s = nlohmann::ordered_json::array(), fielded = nlohmann::ordered_json::array(),
                               against = nlohmann::ordered_json::array(), battles = nlohmann::ordered_json::array(),
                               open = nlohmann::ordered_json::array();
        for (size_t c = 0; c < n; ++c) {
            s.push_back(OrNull(score[r][c]));
            // The cost really fielded, which can differ from --cost because only whole units are
            // bought. The diagonal has no duel and is written as 0.
            fielded.push_back(r == c ? 0 : counts[r][c].a * units[r].cost);
            against.push_back(r == c ? 0 : counts[r][c].b * units[c].cost);
            // Counts unfinished battles too, so each cell off the diagonal shows twice the number
            // of seeds.
            battles.push_back(decided[r][c] + unfinished[r][c]);
            open.push_back(unfinished[r][c]);
        }
        j["score"].push_back(s);
        j["fieldedCost"].push_back(fielded);
        j["opponentFieldedCost"].push_back(against);
        j["battles"].push_back(battles);
        j["unfinished"].push_back(open);
    }

    std::ostringstream csv;
    csv << "unit";
    for (const Unit& u : units) csv << ',' << u.id;
    csv << ",mean\n";
    // Dereferences without a test, so callers check for a value first.
    auto figure = [](const std::optional<double>& v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", *v);
        return std::string(text);
    };
    for (size_t r = 0; r < n; ++r) {
        csv << units[r].id;
        for (size_t c = 0; c < n; ++c) {
            csv << ',';
            // The comma is already out, so the diagonal stays an empty field and the columns keep
            // their places.
            if (r == c) continue;
            if (score[r][c])
                csv << figure(score[r][c]);
            else
                csv << "unfinished";
        }
        csv << ',' << (rowMean[r] ? figure(rowMean[r]) : std::string("unfinished")) << '\n';
    }

    const fs::path dir(o.out);
    if (!WriteText(dir / "matrix.json", j.dump(1) + "\n", &error) || !WriteText(dir / "matrix.csv", csv.str(), &error))
        return Refuse(1, error);
    // `ids` can serve as labels because `units` was built from it entry by entry, in the same
    // order.
    if (!BalanceHeatMap::Paint(ids, score, rowMean).SavePng((dir / "matrix.png").string(), &error)) return Refuse(1, error);

    // Unfinished battles were booked in both mirrored cells, so only the upper triangle is added
    // up. They are reported but do not change the exit code.
    int open = 0;
    for (size_t r = 0; r < n; ++r)
        for (size_t c = r + 1; c < n; ++c) open += unfinished[r][c];
    for (size_t r = 0; r < n; ++r)
        std::printf("%-28s %s  (cost %d)\n", units[r].id.c_str(), rowMean[r] ? figure(rowMean[r]).c_str() : "unfinished", units[r].cost);
    if (open) std::printf("%d of %zu battles unfinished after %g s\n", open, plans.size(), double(o.maxSeconds));
    return 0;
}

// The player's side at a campaign stage: which units, at which level. The tutorial is fought with
// the starting units; a campaign of n stages unlocks its camp's shop list evenly, never fewer than
// the starting units, and its second half is fought at level 2.
struct Reference {
    std::vector<std::string> units;
    int level = 1;
};

// `index` counts from 0. The camp comes from the stage itself and not from `campaign`, so a
// tutorial stage can get either camp's starting units.
Reference ReferenceFor(CampaignType campaign, const CampaignModel& stage, int index, int stages) {
    static const std::vector<std::string> kStartAlliance = {"CharacterHumanPeasant", "CharacterHumanFootMan", "CharacterElfArcher",
                                                            "CharacterHumanCavalry"};
    static const std::vector<std::string> kStartHorde = {"CharacterOrcPeon", "CharacterOrcHogRider", "CharacterOrcJavelin"};
    const bool horde = stage.campaignType == CampaignType::HORDE;
    Reference ref;
    if (campaign == CampaignType::TUTORIAL) {
        ref.units = horde ? kStartHorde : kStartAlliance;
        return ref;
    }
    // A catalogue that fails to load gives an empty shop here, and the stage then gets no battles.
    std::string ignored;
    std::vector<std::string> shop = CatalogueUnits(horde ? Camp::HORDE : Camp::ALLIANCE, false, &ignored);
    const size_t start = horde ? kStartHorde.size() : kStartAlliance.size();
    // Rounds the stage's share up. With 10 shop units and 4 stages, the second stage gets (10 x 2
    // + 3) / 4 = 5 and the third (10 x 3 + 3) / 4 = 8; the first works out at 3 and is raised to
    // the starting count.
    const size_t unlocked = std::max(start, (shop.size() * size_t(index + 1) + size_t(stages) - 1) / size_t(stages));
    // Without the min, a shop shorter than the starting count would be padded with empty
    // identifiers.
    shop.resize(std::min(shop.size(), unlocked));
    ref.units = shop;
    // With 4 stages level 2 begins at index 2; with 5 it begins at index 3, so the middle stage
    // stays at level 1.
    ref.level = index * 2 >= stages ? 2 : 1;
    return ref;
}

// Puts the plans of all stages into one batch, so the threads are shared across campaigns, then
// rates each stage from its own slice of the outcomes.
int RunCampaigns(const BalanceOptions& o) {
    std::string error;
    if (!Writable(o.out, &error)) return Refuse(1, error);
    struct Stage {
        CampaignType campaign;
        int index;
        std::string name;
        // The slice [first, first + count) of `plans`, and so of the outcomes as well.
        size_t first = 0, count = 0;  // its plans
        bool broken = false;
    };
    std::vector<Stage> stages;
    std::vector<BattlePlan> plans;
    for (CampaignType campaign : {CampaignType::TUTORIAL, CampaignType::ALLIANCE, CampaignType::HORDE}) {
        std::vector<int32_t> broken;
        const auto list = CampaignDataManager::LoadCampaign(campaign, &broken);
        for (size_t i = 0; i < list.size(); ++i) {
            const CampaignModel& stage = list[i];
            Stage s{campaign, int(i), CampaignDataManager::ResourceName(campaign, int(i) + 1), plans.size(), 0, false};
            // `broken` lists positions from 0, while the resource name above is numbered from 1.
            s.broken = std::find(broken.begin(), broken.end(), int32_t(i)) != broken.end();
            const Reference ref = ReferenceFor(campaign, stage, int(i), int(list.size()));
            // A broken stage gets no plans but stays in the list, so the report still names it.
            for (const std::string& id : s.broken ? std::vector<std::string>{} : ref.units) {
                auto t = UnitTemplate::Find(id);
                // Units the stage's limit cannot pay for are left out. This also means the count
                // below is at least 1.
                if (!t || t->Cost() > stage.costLimit) continue;
                const bool large = t->SizeType() == CharacterSizeType::LARGE;
                // As many as the limit buys and the board holds: a limit of 100 and a cost of 30
                // give 3.
                const int count = std::min(BalanceLab::Capacity(large), stage.costLimit / t->Cost());
                for (int seed = 1; seed <= o.seeds; ++seed) {
                    BattlePlan plan;
                    plan.battleType = BattleType::CAMPAIGN;
                    plan.seed = uint64_t(seed);
                    // A stage that names no map is fought on map 1; --map does not apply to
                    // campaigns.
                    plan.map = stage.campaignMapId.empty() ? 1 : std::atoi(stage.campaignMapId.c_str());
                    plan.maxSeconds = o.maxSeconds;
                    plan.team1.source = id;
                    plan.team1.units = *BalanceLab::Layout(id, large, count, ref.level);
                    plan.team2.source = s.name;
                    plan.team2.units = stage.enemyDataList;
                    plan.team2.boardSize = stage.boardSize;
                    plans.push_back(std::move(plan));
                }
            }
            s.count = plans.size() - s.first;
            stages.push_back(s);
        }
    }
    Progress progress(plans.size());
    const auto outcomes = BalanceLab::Fight(plans, Jobs(o.jobs), std::ref(progress));

    // Difficulty of a battle: (1 - margin) / 2, the margin being the share of its cost the player
    // kept less the share the enemy kept: 0 is a win without losses, 1 a loss without a kill.
    nlohmann::ordered_json report = nlohmann::ordered_json::array();
    int flagged = 0;
    bool hasPrevious = false;
    double previous = 0;
    CampaignType previousCampaign = CampaignType::TUTORIAL;
    for (const Stage& s : stages) {
        // The first stage of a campaign has no predecessor, so it is not compared with the last
        // stage of the one before.
        if (s.campaign != previousCampaign) hasPrevious = false;
        previousCampaign = s.campaign;
        double difficulty = 0, wins = 0;
        int decided = 0, open = 0;
        for (size_t k = s.first; k < s.first + s.count; ++k) {
            const auto& r = outcomes[k].result;
            if (!r) return Refuse(1, outcomes[k].error);
            if (r->result == "UNFINISHED") {
                ++open;
                continue;
            }
            // If the player keeps 60 of 100 and the enemy nothing, the margin is 0.6 and the
            // battle adds (1 - 0.6) / 2 = 0.2. A side without any cost counts as having kept
            // nothing.
            const double kept1 = r->team1TotalCost ? double(r->team1CurrentCost) / r->team1TotalCost : 0.0;
            const double kept2 = r->team2TotalCost ? double(r->team2CurrentCost) / r->team2TotalCost : 0.0;
            difficulty += (1.0 - (kept1 - kept2)) / 2.0;
            wins += ScoreOf(r->result);
            ++decided;
        }
        const auto d = Mean(difficulty, decided);
        // The comparison is strict, so a stage equal to the one before is flagged. A stage without
        // a difficulty is not flagged, since there is nothing to compare.
        const bool rises = !d || !hasPrevious || *d > previous;
        std::string line = s.name + ": ";
        char text[128];
        // Tested before the missing difficulty, because a broken stage has no decided battle
        // either and would get the wrong message.
        if (s.broken)
            line += "broken file, not simulated";
        else if (!d)
            line += "no battle decided";
        else {
            // `wins` holds draws as halves, so the share may include them. The division is sound
            // here because a difficulty exists only when a battle was decided.
            std::snprintf(text, sizeof text, "difficulty %.3f, player wins %.2f of %d battles", *d, wins / decided, decided);
            line += text;
        }
        if (open) line += ", " + std::to_string(open) + " unfinished";
        if (!rises) {
            line += "  <- does not rise";
            ++flagged;
        }
        std::printf("%s\n", line.c_str());
        nlohmann::ordered_json e;
        e["stage"] = s.name;
        e["difficulty"] = OrNull(d);
        e["playerWinShare"] = OrNull(decided ? std::optional<double>(wins / decided) : std::nullopt);
        e["battles"] = s.count;
        e["unfinished"] = open;
        e["broken"] = s.broken;
        e["rises"] = rises;
        report.push_back(e);
        // A stage without a decided battle leaves `previous` alone, so the next one is compared
        // with the last stage measured: 0.30, none, 0.25 flags the third.
        if (d) previous = *d, hasPrevious = true;
    }
    if (!WriteText(fs::path(o.out) / "campaigns.json", report.dump(1) + "\n", &error)) return Refuse(1, error);
    // Flagged stages are a finding and not a failure; the exit code stays 0.
    if (flagged)
        std::printf("%d stage(s) whose difficulty does not rise\n", flagged);
    else
        std::printf("difficulty rises stage by stage in every campaign\n");
    return 0;
}

}  // namespace

// The options are bound to the fields of `o` by reference, so `o` must outlive the parsing. Fields
// whose option is not given keep their defaults.
CLI::App* AddBalanceCommand(CLI::App& app, BalanceOptions& o) {
    CLI::App* c = app.add_subcommand("balance", "The balance lab: equal-cost duels of unit types, or --campaigns");
    c->add_option("--units", o.units, "Unit identifiers, comma-separated (default: the whole catalogue)")->delimiter(',');
    c->add_option("--cost", o.cost, "Each side's army, about this much cost")->check(CLI::Range(1, 100000));
    c->add_option("--seeds", o.seeds, "Battles per pair and side assignment (seeds 1..N)")->check(CLI::Range(1, 1000));
    // The range starts at 1, so the 0 that means one thread per core comes from the default and
    // not from the command line.
    c->add_option("--jobs", o.jobs, "Threads (default: one per core)")->check(CLI::Range(1, 256));
    c->add_option("--out", o.out, "Folder for matrix.json, matrix.csv and matrix.png (campaigns.json with --campaigns)");
    c->add_flag("--campaigns", o.campaigns, "Every campaign stage against reference armies; report stages whose difficulty does not rise");
    c->add_option("--map", o.map, "Battlefield map number of the duels")->check(CLI::Range(1, 99));
    c->add_option("--max-seconds", o.maxSeconds, "Battle seconds before a battle counts as unfinished")
        ->check(ToolIo::CheckBattleSeconds, "SECONDS");
    return c;
}

// Call it after parsing has filled `options`. The log sink is set first, before either run starts
// its worker threads.
int RunBalanceCommand(const BalanceOptions& options) {
    Log::SetSink(nullptr);
    return options.campaigns ? RunCampaigns(options) : RunMatrix(options);
}
