/*
 * Turns each campaign file into a list of problem lines, in passes that go on as far as the file
 * allows. The constructor reads the scene once and leaves the enemy node radius and, when it is
 * there, the second team's grid for the later checks. CheckFile then parses the file, checks the
 * campaign's own fields and walks the enemy list, where tiles are claimed in file order. Unit
 * templates are looked up through a cache that lives as long as the checker, so it serves several
 * files.
 */
#include "tools/CampaignChecker.h"

#include <fmt/format.h>
#include <cmath>

#include "data/JsonFields.h"
#include "match/BattleRules.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "tools/ToolIo.h"
#include "units/UnitTemplate.h"

namespace {
std::string Tile(int x, int y) { return fmt::format("({}, {})", x, y); }
std::string Size(const CampaignChecker::Grid& g) { return fmt::format("{}x{}", g.sizeX, g.sizeY); }

// Signs, spaces and the empty string fail; the caller lets an empty map id through before asking.
bool IsDecimal(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

// Callers pass a radius above zero, since it is the divisor. A side of 20 with radius 1 gives 20 /
// 2 = 10 tiles; in the default rounding mode halves go to the even number, so a side of 5 gives 2.
// Negative sides become 0.
CampaignChecker::Grid CampaignChecker::Grid::Of(float worldX, float worldY, float nodeRadius) {
    const float d = 2 * nodeRadius;
    Grid g;
    g.sizeX = std::max(0, int(std::nearbyint(worldX / d)));
    g.sizeY = std::max(0, int(std::nearbyint(worldY / d)));
    return g;
}

CampaignChecker::CampaignChecker() { ReadScene(); }

void CampaignChecker::ReadScene() {
    const std::string fileName = "scenes/Ingame.json";
    auto text = Resources::LoadText("scenes/Ingame");
    // The second team's grid stays unset as well, so LARGE units are then tested against the
    // campaign's board alone.
    if (!text) return;  // not authored yet: the default node radius
    nlohmann::json scene;
    std::string error;
    if (!JsonFields::Parse(*text, scene, &error)) return setupProblems_.push_back(fileName + ": " + error);
    auto boards = scene.is_object() ? scene.find("boards") : scene.end();
    if (!scene.is_object() || boards == scene.end() || !boards->is_array())
        return setupProblems_.push_back(fileName + ": no \"boards\" array");
    bool foundEnemyBoard = false;
    for (const auto& board : *boards) {
        if (!board.is_object()) continue;
        // A missing or non-string name becomes empty and matches neither board, instead of
        // throwing.
        const std::string name = board.value("name", nlohmann::json()).is_string() ? board["name"].get<std::string>() : "";
        if (name != BattleRules::kTeam2Untouchable && name != BattleRules::kTeam2Touchable) continue;
        // Collected per board, so that one faulty board does not cause the values of another to be
        // dropped.
        std::vector<std::string> problems;
        JsonFields fields(board, fileName + ": board \"" + name + "\"", problems);
        float radius = kDefaultNodeRadius;
        fields.Read("nodeRadius", radius);
        // Written as a negation so that NaN is refused too.
        if (!(radius > 0)) fields.Problem("\"nodeRadius\" must be positive");
        float size[2] = {20.0f, 20.0f};
        if (const nlohmann::json* world = fields.Member("gridWorldSize")) {
            if (world->is_array() && world->size() == 2 && (*world)[0].is_number() && (*world)[1].is_number()) {
                size[0] = (*world)[0].get<float>();
                size[1] = (*world)[1].get<float>();
            } else {
                fields.Problem("\"gridWorldSize\" must be [x, z]");
            }
        }
        setupProblems_.insert(setupProblems_.end(), problems.begin(), problems.end());
        // A faulty enemy board does not count as found, so it also brings the "no usable board"
        // line below.
        if (!problems.empty()) continue;
        // The enemy board gives just its radius, because its extent comes from each campaign's
        // boardSize; the other board needs its own full grid.
        if (name == BattleRules::kTeam2Untouchable) {
            enemyNodeRadius_ = radius;
            foundEnemyBoard = true;
        } else {
            team2Grid_ = Grid::Of(size[0], size[1], radius);
        }
    }
    if (!foundEnemyBoard) setupProblems_.push_back(fileName + ": no usable board \"" + BattleRules::kTeam2Untouchable + "\"");
}

// Failed lookups are cached too, so an id is looked up once however many entries use it. The
// reference stays valid while the cache grows, as std::map does not move its elements.
const CampaignChecker::UnitInfo& CampaignChecker::Unit(const std::string& characterId) {
    auto found = units_.find(characterId);
    if (found != units_.end()) return found->second;
    UnitInfo info;
    auto unitTemplate = UnitTemplate::Find(characterId);
    info.hasTemplate = unitTemplate != nullptr;
    if (unitTemplate) info.size = unitTemplate->SizeType();
    if (!unitTemplate) info.templateError = ToolIo::TemplateLoadError(characterId);
    return units_[characterId] = info;
}

std::vector<std::string> CampaignChecker::CheckFile(const std::string& path) {
    std::vector<std::string> out;
    auto text = ReadFileText(path);
    if (!text) return {path + ": cannot read the file"};
    nlohmann::json value;
    std::string error;
    if (!JsonFields::Parse(*text, value, &error)) return {path + ": " + error};
    std::vector<std::string> problems;
    CampaignModel model;
    const bool usable = model.ReadJsonValue(value, &error, &problems);
    // The single error is used when the model listed no problems, so a refused file never passes
    // as sound.
    if (!usable && problems.empty()) problems.push_back(error);
    for (const std::string& p : problems) out.push_back(path + ": " + p);
    if (!value.is_object()) return out;
    if (usable) CheckCampaignFields(model, out, path);
    auto entries = value.find("enemyDataList");
    // Without a usable model the entries are still checked for unknown units, but not for
    // position.
    if (entries != value.end() && entries->is_array()) CheckEntries(*entries, usable ? &model : nullptr, out, path);
    return out;
}

void CampaignChecker::CheckCampaignFields(const CampaignModel& model, std::vector<std::string>& out, const std::string& file) {
    const int type = int(model.campaignType);
    if (type < 0 || type > 2) out.push_back(fmt::format("{}: campaign: \"campaignType\" {} is not 0, 1 or 2", file, type));
    if (!model.campaignMapId.empty() && !IsDecimal(model.campaignMapId))
        out.push_back(file + ": campaign: \"campaignMapId\" \"" + model.campaignMapId + "\" is not a map number");
    if (model.costLimit < 0) out.push_back(fmt::format("{}: campaign: \"costLimit\" {} is negative", file, model.costLimit));
    const Grid grid = Grid::Of(model.boardSize.x, model.boardSize.y, enemyNodeRadius_);
    if (grid.sizeX == 0 || grid.sizeY == 0)
        out.push_back(
            fmt::format("{}: campaign: \"boardSize\" ({}, {}) gives a board without tiles", file, model.boardSize.x, model.boardSize.y));
}

void CampaignChecker::CheckEntries(const nlohmann::json& entries, const CampaignModel* model, std::vector<std::string>& out,
                                   const std::string& file) {
    std::optional<Grid> grid;
    if (model) grid = Grid::Of(model->boardSize.x, model->boardSize.y, enemyNodeRadius_);
    // Maps each tile to the first entry that claimed it.
    std::map<std::pair<int, int>, Placed> occupied;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> ignored;  // type problems were reported with the model
        auto entry = DeployModel::FromJsonValue(entries[i], "", ignored);
        if (!entry) continue;
        const std::string where = fmt::format("{}: enemyDataList[{}] ({})", file, i, entry->characterId);
        auto problem = [&](const std::string& what) { out.push_back(where + ": " + what); };
        const UnitInfo& unit = Unit(entry->characterId);
        if (!unit.hasTemplate)
            problem("unknown unit: " +
                    (unit.templateError.empty() ? "no template units/" + entry->characterId + ".json" : unit.templateError));
        if (!grid) continue;
        const int x = entry->x, y = entry->y;
        if (!grid->Contains(x, y)) {
            problem("tile " + Tile(x, y) + " is outside the " + Size(*grid) + " board");
            continue;
        }
        // An unknown unit counts as a single tile, so its position is still checked.
        const bool large = unit.hasTemplate && unit.size == CharacterSizeType::LARGE;
        if (large && !grid->HoldsLargeAt(x, y)) {
            problem("a LARGE unit at " + Tile(x, y) + " needs its 3x3 block inside the " + Size(*grid) + " board, off the outer ring");
            continue;
        }
        // The same coordinates must fit both grids: a centre at (8, 8) fits 10x10, where the limit
        // is 8, but not 8x8, where it is 6.
        if (large && team2Grid_ && !team2Grid_->HoldsLargeAt(x, y)) {
            problem("a LARGE unit at " + Tile(x, y) + " needs its 3x3 block inside the " + Size(*team2Grid_) + " board \"" +
                    BattleRules::kTeam2Touchable + "\", off the outer ring, where its area is reserved");
            continue;
        }
        // A LARGE unit at (4, 4) covers the nine tiles (3, 3) to (5, 5); others cover their own
        // tile.
        std::vector<std::pair<int, int>> footprint;
        for (int dx = large ? -1 : 0; dx <= (large ? 1 : 0); ++dx)
            for (int dy = large ? -1 : 0; dy <= (large ? 1 : 0); ++dy) footprint.push_back({x + dx, y + dy});
        // Keeps the first clash found, so an entry gives one overlap line even when several tiles
        // are taken.
        std::optional<std::pair<std::pair<int, int>, Placed>> clash;
        for (const auto& tile : footprint)
            if (auto it = occupied.find(tile); it != occupied.end() && !clash) clash = *it;
        if (clash) {
            problem(fmt::format("overlaps enemyDataList[{}] ({}) at tile {}", clash->second.entry, clash->second.characterId,
                                Tile(clash->first.first, clash->first.second)));
            if (large) continue;  // the game leaves a LARGE unit out when its area is taken
        }
        // emplace leaves a taken tile with its first owner: if entries 0, 3 and 5 are small units
        // on one tile, 3 and 5 are both reported against 0.
        for (const auto& tile : footprint) occupied.emplace(tile, Placed{i, entry->characterId});
    }
}
