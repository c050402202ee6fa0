#include "match/HeadlessBattle.h"

#include <nlohmann/json.hpp>

#include "data/CampaignModel.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleSetup.h"
#include "match/BattlefieldMap.h"
#include "match/CharacterListModel.h"
#include "match/IngameController.h"
#include "match/IngameScene.h"
#include "match/InterSceneDataManager.h"
#include "match/MapData.h"
#include "match/PhaseController.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "units/UnitTemplate.h"

namespace {

template <typename T>
std::optional<T> Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
}

bool Refuse(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string Tile(const DeployModel& entry) { return "(" + std::to_string(entry.x) + ", " + std::to_string(entry.y) + ")"; }

// Places an army; the reason of the first broken entry in *error.
bool Place(World& world, const BattleArmy& army, int team, TileMaker* board, std::string* error) {
    SpawnController* spawn = world.Instance<SpawnController>();
    for (size_t i = 0; i < army.units.size(); ++i) {
        const DeployModel& entry = army.units[i];
        const std::string where = army.source + ": entry " + std::to_string(i) + " (" + entry.characterId + ")";
        auto unitTemplate = UnitTemplate::Find(entry.characterId);
        if (!unitTemplate) return Refuse(error, where + ": unknown unit");
        TileInfo* tile = board ? board->TileInfoAt(entry.x, entry.y) : nullptr;
        if (!tile) return Refuse(error, where + ": tile " + Tile(entry) + " is outside the board");
        if (tile->unit || (unitTemplate->SizeType() != CharacterSizeType::LARGE && tile->GetIsHolding()))
            return Refuse(error, where + ": tile " + Tile(entry) + " is taken");
        if (!spawn->PlaceUnit(tile, *unitTemplate, entry.level, team, board))
            return Refuse(error, where + ": a large unit needs a free 3x3 area off the board's edge at " + Tile(entry));
    }
    return true;
}

}  // namespace

std::optional<BattleArmy> HeadlessBattle::ReadArmy(const std::string& path, std::string* error) {
    BattleArmy army;
    army.source = path;
    auto text = ReadFileText(path);
    if (!text) return Fail<BattleArmy>(error, path + ": cannot read the file");
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail<BattleArmy>(error, path + ": not a valid JSON object");
    std::string why;
    std::vector<std::string> problems;
    if (j.contains("deploymentList")) {
        auto log = MultiplayLogModel::FromJson(*text, &why, &problems);
        if (!log) return Fail<BattleArmy>(error, path + ": " + why);
        if (!problems.empty()) return Fail<BattleArmy>(error, path + ": " + problems.front());
        for (const DeployModel& entry : log->deploymentList)
            if (entry.deleteTime == 0) army.units.push_back(entry);  // what stood when the deployment ended
        return army;
    }
    if (j.contains("enemyDataList")) {
        auto campaign = CampaignModel::FromJson(*text, &why, &problems);
        if (!campaign) return Fail<BattleArmy>(error, path + ": " + why);
        if (!problems.empty()) return Fail<BattleArmy>(error, path + ": " + problems.front());
        army.units = campaign->enemyDataList;
        army.boardSize = campaign->boardSize;
        return army;
    }
    return Fail<BattleArmy>(error, path + ": neither a play log (\"deploymentList\") nor a campaign file (\"enemyDataList\")");
}

std::optional<HeadlessBattleResult> HeadlessBattle::Run(const BattleArmy& team1, const BattleArmy& team2, uint64_t seed, int mapNumber,
                                                        float maxSeconds, std::string* error) {
    std::string mapError;
    if (!MapData::Load(mapNumber, &mapError)) return Fail<HeadlessBattleResult>(error, mapError);
    Random::InitState(seed);
    World world(kFrameStep);
    BattlefieldMap::RegisterScenes(world);
    IngameScene::Register(world);
    GameObject* managers = world.CreateObject("Managers");
    world.DontDestroyOnLoad(managers);
    managers->AddComponent<InterSceneDataManager>()->CurrentBattleType = BattleType::SANDBOX;

    world.LoadSceneNow(IngameScene::kName);
    world.Instance<IngameController>()->autoSetUp = false;
    world.LoadSceneNow(MapData::SceneName(mapNumber), LoadSceneMode::Additive);
    world.Step();  // boards build themselves, controllers start

    TileMaker* board1 = BattleSetup::Board(world, BattleSetup::kTeam1Touchable);
    TileMaker* board2 = BattleSetup::Board(world, BattleSetup::kTeam2Untouchable);
    if (board2 && !board2->IsBuilt()) {
        if (team2.boardSize) board2->gridWorldSize = *team2.boardSize;
        board2->Init();
    }
    if (TileMaker* sandbox2 = BattleSetup::Board(world, BattleSetup::kTeam2Touchable)) sandbox2->gameObject()->SetActive(false);
    if (!Place(world, team1, 1, board1, error) || !Place(world, team2, 2, board2, error)) return std::nullopt;

    PhaseController* phase = world.Instance<PhaseController>();
    IngameController* ingame = world.Instance<IngameController>();
    CharacterListModel* roster = world.Instance<CharacterListModel>();
    world.Step();  // units take their first frame: hit points, cool-downs, agents
    phase->CurrentGamePhase = GamePhaseType::IN_BATTLE;
    const double battleStart = world.Time();
    double battleEnd = -1;
    HeadlessBattleResult out;
    while (!ingame->isResultDecided) {
        if (battleEnd < 0 && world.Time() - battleStart >= double(maxSeconds) - 1e-6) break;
        world.Step();
        ++out.frames;
        if (battleEnd < 0 && phase->CurrentGamePhase == GamePhaseType::FINISHED_BATTLE) battleEnd = world.Time();
    }
    out.result = ingame->isResultDecided ? BattleResultTypeName(ingame->team1Result) : "UNFINISHED";
    out.team1TotalCost = roster->Team1TotalCost();
    out.team1CurrentCost = roster->Team1CurrentCost();
    out.team2TotalCost = roster->Team2TotalCost();
    out.team2CurrentCost = roster->Team2CurrentCost();
    out.battleSeconds = float((battleEnd < 0 ? world.Time() : battleEnd) - battleStart);
    return out;
}
