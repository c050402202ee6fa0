/*
 * Gathers the content facts that battles are checked against and answers lookups on them. Load
 * reads the scene, the maps, the campaign stages and the title's units in turn. Faults of the
 * scene and the maps are collected and make the load fail at its end, so one run reports them
 * together. A broken stage or unit is recorded with its reason instead, and the load goes on. The
 * lookups only read the tables that Load filled.
 */
#include "server/BattleContentRules.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/CampaignDataManager.h"
#include "data/CampaignModel.h"
#include "match/MapData.h"
#include "platform/Resources.h"
#include "server/TitleConfig.h"
#include "units/CharacterStat.h"
#include "units/UnitTemplate.h"

using nlohmann::json;

namespace {

constexpr const char* kSceneResource = "scenes/Ingame";
constexpr const char* kSceneFile = "scenes/Ingame.json";
// Load casts each number below this to CampaignType, so stages_ gets this many lists.
constexpr int kCampaignTypes = 3;

// Tiles along one side of a board: its world size over the tile's diameter, rounded half to even.
int TilesAlong(double worldSize, double nodeRadius) {
    // The negated test also catches a radius that is NaN, which "nodeRadius <= 0" would let
    // through. The 0 makes ReadScene report the board as unusable.
    if (!(nodeRadius > 0) || !std::isfinite(worldSize)) return 0;
    // With a radius of 1, a world size of 5 gives 2.5 and so 2 tiles, while 7 gives 3.5 and so 4.
    return std::max(0, int(std::nearbyint(worldSize / (2 * nodeRadius))));
}

// Each failing path adds one problem and returns false; Load goes by the list of problems, not by
// the returned flag.
bool ReadScene(BattleContentRules& rules, std::vector<std::string>& problems) {
    auto text = Resources::LoadText(kSceneResource);
    if (!text) {
        problems.push_back(fmt::format("{}: cannot be read", kSceneFile));
        return false;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // test catches.
    json scene = json::parse(*text, nullptr, false);
    if (scene.is_discarded() || !scene.is_object()) {
        problems.push_back(fmt::format("{}: is not a JSON object", kSceneFile));
        return false;
    }
    // Fetched as json, so that a value of the wrong type can be tested without a throw. Anything
    // but a positive number leaves the default time in place.
    json maxTime = scene.value("maxTime", json(double(BattleRules::kDeploymentSeconds)));
    if (maxTime.is_number() && maxTime.get<double>() > 0) rules.deploymentSeconds = maxTime.get<double>();
    for (const json& board : scene.value("boards", json::array())) {
        if (!board.is_object() || board.value("name", "") != BattleRules::kTeam1Touchable) continue;
        // A board that names neither size nor radius counts as 20 x 20 with radius 1, which makes
        // 10 x 10 tiles.
        json size = board.value("gridWorldSize", json::array({20, 20}));
        json radius = board.value("nodeRadius", json(1.0));
        // Unless an earlier board of this name set the sides, they are still 0 here, and the test
        // after the loop reports that.
        if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() || !radius.is_number()) break;
        rules.boardColumns = TilesAlong(size[0].get<double>(), radius.get<double>());
        rules.boardRows = TilesAlong(size[1].get<double>(), radius.get<double>());
    }
    if (rules.boardColumns <= 0 || rules.boardRows <= 0) {
        problems.push_back(fmt::format("{}: has no usable board \"{}\"", kSceneFile, BattleRules::kTeam1Touchable));
        return false;
    }
    return true;
}

// The map a stage names: its decimal number, 1 when it names none; empty when it names no map of
// the content.
std::optional<int> StageMap(const std::string& campaignMapId) {
    if (campaignMapId.empty()) return 1;
    // Three digits at most keep stoi from overflowing. "02" gives map 2, "1a" fails here, and "4"
    // passes here but fails the range test below.
    const bool digits = campaignMapId.size() <= 3 && campaignMapId.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) return std::nullopt;
    const int map = std::stoi(campaignMapId);
    if (map < 1 || map > BattleContentRules::kMaps) return std::nullopt;
    return map;
}

// One stage of a campaign file; a stage that cannot be fought carries its problem.
BattleContentRules::Stage ReadStage(const std::string& name, const std::string& text) {
    BattleContentRules::Stage stage;
    std::string error;
    std::vector<std::string> entryProblems;  // entries left out, as the game leaves them out
    auto model = CampaignModel::FromJson(text, &error, &entryProblems);
    if (!model) {
        // The stage keeps its default cost limit of 0 and map 1; the problem text is what marks
        // these as meaningless.
        stage.problem = name + ": " + error;
        return stage;
    }
    stage.costLimit = model->costLimit;
    if (auto map = StageMap(model->campaignMapId))
        stage.map = *map;
    else
        stage.problem = fmt::format("{}: \"campaignMapId\" \"{}\" names no map 1..{}", name, model->campaignMapId,
                                    BattleContentRules::kMaps);
    return stage;
}

// Every stage of a campaign, from number 01 up to the first missing file; a broken file keeps its
// place, so that the stages after it keep their numbers.
std::vector<BattleContentRules::Stage> ReadStages(CampaignType type) {
    std::vector<BattleContentRules::Stage> stages;
    // File numbers start at 1 and vector indexes at 0, so stage 01 is index 0 for FindStage. With
    // files 01, 02 and 04, the loop ends at 03 and 04 is not read.
    for (int number = 1;; ++number) {
        std::string name = CampaignDataManager::ResourceName(type, number);
        auto text = Resources::LoadText(name);
        if (!text) break;
        stages.push_back(ReadStage(name, *text));
    }
    return stages;
}

// The unit's template; empty, with the reasons in *why, when its file does not make one.
std::shared_ptr<const UnitTemplate> LoadUnit(const std::string& characterId, std::string* why) {
    const std::string file = "units/" + characterId + ".json";
    auto text = Resources::LoadText("units/" + characterId);
    if (!text) {
        *why = file + ": cannot be read";
        return nullptr;
    }
    std::vector<std::string> errors;
    if (!UnitTemplate::FromJson(characterId, file, *text, &errors)) {
        *why = errors.empty() ? file + ": does not load" : errors.front();
        for (size_t i = 1; i < errors.size(); ++i) *why += "; " + errors[i];
        return nullptr;
    }
    // FromJson is used only for its verdict; the template itself is fetched by id, so this call
    // has to come after it.
    return UnitTemplate::Find(characterId);
}

// Every battle map must read: a multiplayer or sandbox battle may be fought on any of them.
void ReadMaps(std::vector<std::string>& problems) {
    for (int map = 1; map <= BattleContentRules::kMaps; ++map) {
        std::string error;
        if (!MapData::Load(map, &error)) problems.push_back(error);
    }
}

}  // namespace

std::optional<BattleContentRules> BattleContentRules::Load(const TitleConfig& title, std::string* error) {
    BattleContentRules rules;
    std::vector<std::string> problems;
    ReadScene(rules, problems);
    ReadMaps(problems);
    // Pushed in the order of the types, an empty list included, so that the type number can serve
    // as the index in FindStage.
    for (int type = 0; type < kCampaignTypes; ++type) rules.stages_.push_back(ReadStages(CampaignType(type)));
    // A title unit without a template cannot be fought with; CostOf tells so.
    for (const TitleUnit& unit : title.units) {
        // A unit without a file is passed over with no reason kept, while one whose file does not
        // load goes to unloadable_. CostOf is empty for both.
        if (!Resources::Exists("units/" + unit.characterId)) continue;
        std::string why;
        auto unitTemplate = LoadUnit(unit.characterId, &why);
        if (!unitTemplate) {
            rules.unloadable_[unit.characterId] = why;
            continue;
        }
        rules.costs_[unit.characterId] = unitTemplate->Cost();
        if (unitTemplate->SizeType() == CharacterSizeType::LARGE) rules.large_.insert(unit.characterId);
        std::vector<double>& costs = rules.levelledCosts_[unit.characterId];
        const CharacterStat& base = unitTemplate->Stat();
        // At least 1, because the strengths below are divided by it. A negative attack counts by
        // its size, and multiplying as double keeps large values from overflowing an int.
        const double baseStrength = std::max(1.0, double(base.MaxHP()) * std::max(1, std::abs(base.Attack())));
        for (int level = 1; level <= std::max(1, title.maxLevel); ++level) {
            // Each level starts from a fresh copy of the base stat, so that no level builds on the
            // one before.
            CharacterStat stat = base;
            stat.SetLevel(level);
            const double strength = double(stat.MaxHP()) * std::max(1, std::abs(stat.Attack()));
            // With 100 hit points and attack 10 at the base, and 150 and 20 at this level, the
            // ratio is 3000 / 1000 = 3, and a cost of 4 becomes 12. A ratio under 1 is raised to
            // 1.
            costs.push_back(unitTemplate->Cost() * std::max(1.0, strength / baseStrength));
        }
    }
    if (!problems.empty()) {
        if (error) {
            *error = "BattleContentRules::Load: ";
            for (size_t i = 0; i < problems.size(); ++i) *error += (i ? "; " : "") + problems[i];
        }
        return std::nullopt;
    }
    return rules;
}

// Numbers out of range give null, among them the -1 of a battle outside the campaigns. A broken
// stage is returned like a sound one, so the caller has to look at its problem. The pointer leads
// into this object and lasts no longer than it.
const BattleContentRules::Stage* BattleContentRules::FindStage(int campaignType, int index) const {
    if (campaignType < 0 || campaignType >= int(stages_.size()) || index < 0) return nullptr;
    const auto& list = stages_[size_t(campaignType)];
    return index < int(list.size()) ? &list[size_t(index)] : nullptr;
}

std::vector<std::string> BattleContentRules::BrokenStages() const {
    std::vector<std::string> problems;
    for (const auto& campaign : stages_)
        for (const Stage& stage : campaign)
            if (!stage.problem.empty()) problems.push_back(stage.problem);
    return problems;
}

std::optional<int> BattleContentRules::CostOf(const std::string& characterId) const {
    auto found = costs_.find(characterId);
    if (found == costs_.end()) return std::nullopt;
    return found->second;
}

double BattleContentRules::LevelledCost(const std::string& characterId, int level) const {
    auto found = levelledCosts_.find(characterId);
    if (found == levelledCosts_.end() || found->second.empty()) return 0;
    const std::vector<double>& costs = found->second;
    // A level outside the table takes the nearest end: with 10 levels, 0 reads index 0 and 12
    // reads index 9.
    return costs[size_t(std::clamp(level, 1, int(costs.size())) - 1)];
}

// An id not known as large, even one not in the title, counts as one tile per unit. A 10 x 10
// board holds 100 of those, but only 2 x 2 = 4 large units, since (10 - 2) / 3 is 2.
int BattleContentRules::BoardCapacity(const std::string& characterId) const {
    if (!large_.count(characterId)) return boardColumns * boardRows;
    // a 3x3 block each, off the outer ring
    return std::max(0, (boardColumns - 2) / 3) * std::max(0, (boardRows - 2) / 3);
}
