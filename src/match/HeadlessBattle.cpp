/*
 * Fights a whole battle without a window, from army files to a result. ReadArmy turns a file into
 * a BattleArmy, BattleSession::Start builds a world with the battle scene and the map and deploys
 * both armies, and Run steps that session until Done() and returns Result(). Start depends on its
 * order: the random seed is set before the world exists, one world step lets the boards build
 * before units are placed, and StartBattleNow comes once both armies stand. A failure puts its
 * reason in *error and yields an empty value instead of a session or result.
 */
#include "match/HeadlessBattle.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "data/CampaignModel.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"
#include "match/BattleScene.h"
#include "match/BattleSetup.h"
#include "match/BattlefieldMap.h"
#include "match/CharacterListModel.h"
#include "match/InterSceneDataManager.h"
#include "match/MapData.h"
#include "match/PlacementRules.h"
#include "match/PlayLogReplay.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "units/UnitTemplate.h"

namespace {

// Stores the reason when the caller passed a place for it and returns an empty optional, so a
// failure can be reported and returned in one statement. T has to be named by the caller, since no
// argument reveals it.
template <typename T>
std::optional<T> Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
}

// The same for functions that answer with a bool.
bool Refuse(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string Tile(const DeployModel& entry) { return "(" + std::to_string(entry.x) + ", " + std::to_string(entry.y) + ")"; }

// Places an army at once, as the game places a campaign's enemies or the player's deployment: a
// large unit reserves its area on areaBoard. The reason of the first broken entry in *error.
bool Place(World& world, const BattleArmy& army, int team, TileMaker* board, TileMaker* areaBoard, std::string* error) {
    SpawnController* spawn = world.Instance<SpawnController>();
    // Entries are checked and placed one by one, so each is judged against a board that already
    // holds the earlier ones, and their order in the file matters. A refusal leaves the earlier
    // units standing; Start then drops the whole session.
    for (size_t i = 0; i < army.units.size(); ++i) {
        const DeployModel& entry = army.units[i];
        const std::string where = army.source + ": entry " + std::to_string(i) + " (" + entry.characterId + ")";
        auto unitTemplate = UnitTemplate::Find(entry.characterId);
        if (!unitTemplate) return Refuse(error, where + ": unknown unit");
        TileInfo* tile = board ? board->TileInfoAt(entry.x, entry.y) : nullptr;
        if (!tile) return Refuse(error, where + ": tile " + Tile(entry) + " is outside the board");
        // The tile comes from the team's own board, while the area check for the unit's size uses
        // areaBoard, which may be a different one.
        const PlacementResult verdict = PlacementRules::Check({.tile = tile, .areaBoard = areaBoard, .size = unitTemplate->SizeType()});
        if (verdict == PlacementResult::TileTaken) return Refuse(error, where + ": tile " + Tile(entry) + " is taken");
        if (verdict == PlacementResult::AreaNotFree)
            return Refuse(error, where + ": a large unit needs a free 3x3 area off the board's edge at " + Tile(entry));
        if (!spawn->PlaceUnit(tile, *unitTemplate, entry.level, team, areaBoard))
            return Refuse(error, where + ": the unit could not be made at " + Tile(entry));
    }
    return true;
}

// The entries of a timed army that the replay would leave out, refused up front.
bool CheckTimed(const BattleArmy& army, TileMaker* board, std::string* error) {
    // Looks only at the unit id and the tile. Occupied tiles are not refused here, because a log
    // may remove a unit and later use its tile again.
    for (size_t i = 0; i < army.units.size(); ++i) {
        const DeployModel& entry = army.units[i];
        const std::string where = army.source + ": entry " + std::to_string(i) + " (" + entry.characterId + ")";
        if (!UnitTemplate::Find(entry.characterId)) return Refuse(error, where + ": unknown unit");
        if (!board || !board->TileInfoAt(entry.x, entry.y)) return Refuse(error, where + ": tile " + Tile(entry) + " is outside the board");
    }
    return true;
}

}  // namespace

// The world owns the scene's objects; battle and roster only point into it and must not be used
// after it is gone.
struct BattleSession::State {
    std::unique_ptr<World> world;
    BattleController* battle = nullptr;
    CharacterListModel* roster = nullptr;
    int64_t maxFrames = 0;
};

BattleSession::BattleSession() : s_(std::make_unique<State>()) {}
// Defined here, where State is a complete type, as the unique_ptr needs to delete it.
BattleSession::~BattleSession() = default;

World& BattleSession::world() { return *s_->world; }

std::unique_ptr<BattleSession> BattleSession::Start(const BattlePlan& plan, std::string* error) {
    std::string mapError;
    // The map is loaded once just to check it, before a world is built for nothing. Fail returns
    // an empty optional, which value_or turns into the null session.
    if (!MapData::Load(plan.map, &mapError)) return Fail<std::unique_ptr<BattleSession>>(error, mapError).value_or(nullptr);
    std::unique_ptr<BattleSession> session(new BattleSession());
    State& s = *session->s_;
    // Saturated: a limit past any battle's length (or infinity) never ends one, and NaN or a
    // limit of 0 s ends it before its first frame.
    const double limit = double(plan.maxSeconds) * double(BattleRules::kFramesPerSecond) + 0.5;
    // The 0.5 makes the cast round to the nearest frame: at 60 frames per second, 2.5 s gives
    // 150.5 and so 150 frames. The 9.0e18 bound lies below the int64_t maximum, so the cast cannot
    // overflow, and NaN fails both comparisons and gives 0.
    s.maxFrames = limit >= 9.0e18 ? std::numeric_limits<int64_t>::max() : limit >= 1.0 ? int64_t(limit) : 0;
    // Set before the world is made, so that random draws during scene loading follow the plan's
    // seed too.
    Random::InitState(plan.seed);
    s.world = std::make_unique<World>(BattleRules::kFrameStep);
    World& world = *s.world;
    BattlefieldMap::RegisterScenes(world);
    BattleScene::Register(world);
    GameObject* managers = world.CreateObject("Managers");
    // The battle type has to outlive the scene load below, so its holder is kept across scene
    // changes and filled in first.
    world.DontDestroyOnLoad(managers);
    managers->AddComponent<InterSceneDataManager>()->CurrentBattleType = plan.battleType;

    world.LoadSceneNow(BattleScene::kName);
    // Additive, so that the map joins the battle scene instead of replacing it.
    world.LoadSceneNow(MapData::SceneName(plan.map), LoadSceneMode::Additive);
    world.Step();  // boards build themselves, controllers start

    s.battle = world.Instance<BattleController>();
    s.roster = world.Instance<CharacterListModel>();
    s.battle->battleSeed = plan.seed;
    s.battle->surrenderAtFrame = plan.surrenderFrame;
    TileMaker* board1 = BattleSetup::Board(world, BattleRules::kTeam1Touchable);
    TileMaker* touchable2 = BattleSetup::Board(world, BattleRules::kTeam2Touchable);
    TileMaker* board2 = touchable2;
    // The sandbox's second army stands on team 2's touchable board; every other opponent on the
    // untouchable board, sized by its campaign file, with the touchable board put away.
    if (!plan.team2OnTouchableBoard) {
        board2 = BattleSetup::Board(world, BattleRules::kTeam2Untouchable);
        // Init runs only on a board that is not built yet, and the campaign's size must be set
        // before it. Without a boardSize the board keeps its configured size.
        if (board2 && !board2->IsBuilt()) {
            if (plan.team2.boardSize) board2->gridWorldSize = *plan.team2.boardSize;
            board2->Init();
        }
        if (touchable2) touchable2->gameObject()->SetActive(false);
    }
    // Team 2's areas are reserved on its touchable board even when that board was just
    // deactivated; the untouchable one stands in only if there is no touchable board.
    TileMaker* area2 = touchable2 ? touchable2 : board2;
    const struct {
        const BattleArmy& army;
        int team;
        TileMaker* board;
        TileMaker* area;
    } sides[] = {{plan.team1, 1, board1, board1}, {plan.team2, 2, board2, area2}};
    for (const auto& side : sides) {
        // Checked before the replay lays out anything, because the replay would leave a broken
        // entry out rather than report it. With leaveOutBroken set, that is what the plan wants.
        if (side.army.timed && !side.army.leaveOutBroken && !CheckTimed(side.army, side.board, error)) return nullptr;
        if (side.army.timed) {
            // What stands at the end of a replay does not depend on when its passes ran, and the
            // battle starts from a fresh line-up: the whole log is laid out in one pass, with no
            // deployment to sit through.
            auto* replay = world.CreateObject("PlayLogReplay " + std::to_string(side.team))->AddComponent<PlayLogReplay>();
            replay->Load(side.army.units, side.team, side.board);
            replay->Pass(std::numeric_limits<float>::max());
        } else if (!Place(world, side.army, side.team, side.board, side.area, error)) {
            return nullptr;
        }
    }
    s.battle->StartBattleNow();  // both armies stand: the battle starts with the next step
    return session;
}

void BattleSession::Step() {
    State& s = *s_;
    World& world = *s.world;
    world.Step();
}

bool BattleSession::Done() const {
    const State& s = *s_;
    // The frame limit ends the stepping without deciding a result, which Result() then reports as
    // UNFINISHED.
    return s.battle->IsResultDecided() || s.battle->Frames() >= s.maxFrames;
}

// Can be called at any time. Once the battle is decided, the costs are those recorded at that
// moment, so further steps do not alter them; before that they are the roster's live values and
// positionsHash stays empty.
HeadlessBattleResult BattleSession::Result() const {
    const State& s = *s_;
    HeadlessBattleResult out;
    const bool decided = s.battle->IsResultDecided();
    out.result = decided ? BattleResultTypeName(s.battle->Team1Result()) : "UNFINISHED";
    out.team1TotalCost = s.roster->Team1TotalCost();
    out.team2TotalCost = s.roster->Team2TotalCost();
    out.team1CurrentCost = decided ? s.battle->Team1CostAtResult() : s.roster->Team1CurrentCost();
    out.team2CurrentCost = decided ? s.battle->Team2CostAtResult() : s.roster->Team2CurrentCost();
    out.frames = uint64_t(s.battle->Frames());
    // Frames are divided by the frame rate in double before narrowing: 150 frames at 60 per second
    // give 2.5 s.
    out.battleSeconds = float(double(s.battle->FramesToEnd()) / double(BattleRules::kFramesPerSecond));
    out.positionsHash = decided ? s.battle->PositionsHash() : std::string();
    return out;
}

std::optional<BattleArmy> HeadlessBattle::ReadArmy(const std::string& path, std::string* error) {
    BattleArmy army;
    army.source = path;
    auto text = ReadFileText(path);
    if (!text) return Fail<BattleArmy>(error, path + ": cannot read the file");
    // With exceptions turned off, a syntax error gives a discarded value, tested on the next line.
    // This parse only finds out which kind of file it is; the model classes parse the text again.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail<BattleArmy>(error, path + ": not a valid JSON object");
    std::string why;
    std::vector<std::string> problems;
    if (j.contains("deploymentList")) {
        auto log = MultiplayLogModel::FromJson(*text, &why, &problems);
        if (!log) return Fail<BattleArmy>(error, path + ": " + why);
        // A file that parses but has problems is refused as well, with the first problem as the
        // reason.
        if (!problems.empty()) return Fail<BattleArmy>(error, path + ": " + problems.front());
        army.units = log->deploymentList;
        army.timed = true;
        return army;
    }
    auto campaign = CampaignModel::FromJson(*text, &why, &problems);
    if (!campaign) return Fail<BattleArmy>(error, path + ": " + why);
    if (!problems.empty()) return Fail<BattleArmy>(error, path + ": " + problems.front());
    army.units = campaign->enemyDataList;  // none without "enemyDataList": a battle with no enemies
    army.boardSize = campaign->boardSize;
    return army;
}

std::optional<HeadlessBattleResult> HeadlessBattle::Run(const BattlePlan& plan, std::string* error) {
    auto session = BattleSession::Start(plan, error);
    if (!session) return std::nullopt;
    while (!session->Done()) session->Step();
    return session->Result();
}

std::optional<HeadlessBattleResult> HeadlessBattle::Run(const BattleArmy& team1, const BattleArmy& team2, uint64_t seed, int mapNumber,
                                                        float maxSeconds, std::string* error) {
    // Fields not set here keep the plan's defaults: a sandbox battle, no surrender, and team 2 on
    // the untouchable board. An army marked as timed still goes through the replay.
    BattlePlan plan;
    plan.team1 = team1;
    plan.team2 = team2;
    plan.seed = seed;
    plan.map = mapNumber;
    plan.maxSeconds = maxSeconds;
    return Run(plan, error);
}
