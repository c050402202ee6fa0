/*
 * Puts units on the deployment boards and takes them off, keeping tile flags, tile-to-unit
 * pointers, the roster and the deployment logs in step. A placement runs in a fixed order: ask
 * PlacementRules, reserve the tile or 3x3 area, create the unit, link it to its tile, then refresh
 * the roster. AddOnBoard and DeleteOnBoard wrap this with mode, cost and log handling for the
 * player, while PlaceUnit and RemoveUnit do the bare board work for opponents and replays. A large
 * unit is linked only to its centre tile, though nine tiles are reserved.
 */
#include "match/SpawnController.h"

#include <cassert>

#include "data/CampaignDataManager.h"
#include "data/UnitDataManager.h"
#include "match/BattleController.h"
#include "match/BattleEvents.h"
#include "match/BattleRules.h"
#include "match/BattleTypes.h"
#include "match/CharacterListModel.h"
#include "match/InterSceneDataManager.h"
#include "match/PlacementRules.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

namespace {

// Raises the event and hands the reason back, so a caller can refuse in one return. AddOnBoard
// uses it for refusals by the board rules; its other early returns raise no event.
PlacementResult Refused(World& world, int boardNumber, PlacementResult why) {
    if (BattleEvents* events = BattleEvents::Of(world)) events->PlacementRefused(boardNumber, why);
    return why;
}
}  // namespace

float SpawnController::DeployTimer() {
    BattleController* battle = world().Instance<BattleController>();
    return battle ? battle->timePassedInDeploy : 0.0f;
}

CharacterListModel* SpawnController::Roster() { return world().Instance<CharacterListModel>(); }

// Empties the play log first, because AddOnBoard appends to it. A scene without an
// InterSceneDataManager counts as a sandbox, where each limit is written back to itself just to
// raise onCostLimitChanged for its listeners.
void SpawnController::Start() {
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    if (inter) inter->LastBattlePlayLog = MultiplayLogModel();
    BattleType type = inter ? inter->CurrentBattleType : BattleType::SANDBOX;
    if (type == BattleType::SANDBOX) {
        SetTeam1CostLimit(team1CostLimit);
        SetTeam2CostLimit(team2CostLimit);
    }
    if (type == BattleType::CAMPAIGN) {
        CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
        if (campaigns && campaigns->CurrentCamp() == CampaignType::HORDE) currentSelectedCamp = Camp::HORDE;
    }
}

void SpawnController::SetTeam1CostLimit(int value) {
    team1CostLimit = value;
    onCostLimitChanged.Invoke(1, value);
}

void SpawnController::SetTeam2CostLimit(int value) {
    team2CostLimit = value;
    onCostLimitChanged.Invoke(2, value);
}

// Looked up on first use and then cached; a failed lookup is not remembered, so the next call
// searches again.
TileMaker* SpawnController::Team1Board() {
    if (!team1Board_)
        if (GameObject* o = world().FindIncludingInactive(BattleRules::kTeam1Touchable)) team1Board_ = o->GetComponent<TileMaker>();
    return team1Board_;
}

TileMaker* SpawnController::Team2Board() {
    if (!team2Board_)
        if (GameObject* o = world().FindIncludingInactive(BattleRules::kTeam2Touchable)) team2Board_ = o->GetComponent<TileMaker>();
    return team2Board_;
}

bool SpawnController::CheckArea(TileMaker* board, int px, int py) const { return PlacementRules::IsAreaFree(board, px, py); }

// Tests nothing itself: coordinates without a tile are skipped, so callers reserving an area must
// have had it checked first.
void SpawnController::MarkArea(TileMaker* board, int cx, int cy, bool occupied) {
    if (!board) return;
    for (int i = cx - 1; i <= cx + 1; ++i)
        for (int j = cy - 1; j <= cy + 1; ++j)
            if (TileInfo* tile = board->TileInfoAt(i, j)) tile->HandlingOccupy(occupied);
}

GameObject* SpawnController::CreateUnit(const UnitTemplate& unitTemplate, TileInfo* tile, float yaw, GameObject*) {
    GameObject* unit = unitTemplate.Instantiate(world());
    if (!unit) return nullptr;
    const glm::vec3 at = tile->transform().position();
    unit->transform.SetPosition({at.x, 0.0f, at.z});
    // Only the yaw is replaced; the template's own rotation about x and z is kept.
    glm::vec3 euler = unit->transform.eulerAngles();
    unit->transform.SetEulerAngles({euler.x, yaw, euler.z});
    return unit;
}

// Both boards share this path and differ in cost limit, container, yaw and log. The selected id
// and camp are resolved through the catalogue at each call, so a changed selection takes effect on
// the next touch.
PlacementResult SpawnController::AddOnBoard(TileInfo* targetTile, int boardNumber) {
    if (currentSpwanMode == int(SpawnMode::CLEAR)) return PlacementResult::ModeForbids;
    if (!targetTile || (boardNumber != 1 && boardNumber != 2)) return PlacementResult::NoTile;
    TileMaker* board = boardNumber == 1 ? Team1Board() : Team2Board();
    GameObject* container = boardNumber == 1 ? team1ObjectParent : team2ObjectParent;
    UnitDataManager* catalogue = world().Instance<UnitDataManager>();
    auto unitTemplate = catalogue ? catalogue->GetUnitTemplate(currentSelectedCamp, CurrentSelectedUnitId) : nullptr;
    PlacementRequest request;
    request.tile = targetTile;
    request.areaBoard = board;
    if (unitTemplate) request.size = unitTemplate->SizeType();
    request.teamCost = Roster() ? (boardNumber == 1 ? Roster()->Team1TotalCost() : Roster()->Team2TotalCost()) : 0;
    request.unitCost = catalogue ? catalogue->GetUnitCost(currentSelectedCamp, CurrentSelectedUnitId) : 0;
    request.costLimit = boardNumber == 1 ? team1CostLimit : team2CostLimit;
    // With a limit of 100 and 80 already placed, a unit of 20 passes and one of 21 is refused. A
    // missing template leaves size empty, which Check never accepts, so below this line
    // unitTemplate and catalogue are both non-null.
    if (PlacementResult why = PlacementRules::Check(request); why != PlacementResult::Placed) return Refused(world(), boardNumber, why);
    x = targetTile->x;
    y = targetTile->y;
    if (unitTemplate->SizeType() == CharacterSizeType::LARGE)
        MarkArea(board, x, y, true);
    else
        targetTile->HandlingOccupy(true);
    GameObject* unit = CreateUnit(*unitTemplate, targetTile, boardNumber == 1 ? 0.0f : 180.0f, container);
    if (!unit) return PlacementResult::NotCreated;
    CharacterState* state = unit->GetComponent<CharacterState>();
    const int level = catalogue->GetUnitLv(currentSelectedCamp, CurrentSelectedUnitId);
    DeployModel entry;
    entry.characterId = CurrentSelectedUnitId;
    entry.level = level;
    entry.x = x;
    entry.y = y;
    entry.addTime = DeployTimer();
    // Zero marks the entry as still standing; the delete methods look for it when they close
    // entries.
    entry.deleteTime = 0;
    if (boardNumber == 1) {
        if (state) state->SetTeam(1);
        if (CharacterStat* stat = unit->GetComponent<CharacterStat>()) stat->SetLevel(level);
        if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>())
            inter->LastBattlePlayLog.deploymentList.push_back(entry);
    } else {
        // The second army keeps its template's level; the entry says which that is.
        if (state) state->SetTeam(2);
        if (CharacterStat* stat = unit->GetComponent<CharacterStat>()) entry.level = stat->level;
        team2Deployment.push_back(entry);
    }
    if (container) unit->transform.SetParent(&container->transform, true);
    assert(!targetTile->unit && "a tile holds one unit");
    targetTile->unit = state;
    if (Roster()) Roster()->RefreshList();
    // Raised last, so listeners find the unit already on its tile and the roster refreshed.
    if (state)
        if (BattleEvents* events = BattleEvents::Of(world())) events->UnitPlaced(*state);
    return PlacementResult::Placed;
}

void SpawnController::DeleteOnBoard(TileInfo* targetTile, int boardNumber, bool fromPlayerTouch) {
    if (!targetTile) return;
    if (fromPlayerTouch && currentSpwanMode == int(SpawnMode::DEPLOY)) return;
    if (boardNumber != 1 && boardNumber != 2) return;
    x = targetTile->x;
    y = targetTile->y;
    TileMaker* board = boardNumber == 2 ? Team2Board() : Team1Board();
    // On board 2 only a player's removal is logged, while on board 1 the play log is used whoever
    // asks.
    std::vector<DeployModel>* log = boardNumber == 2 ? (fromPlayerTouch ? &team2Deployment : nullptr) : nullptr;
    if (boardNumber == 1)
        if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>()) log = &inter->LastBattlePlayLog.deploymentList;
    // Only open entries are closed, so a reused tile keeps its history: placed at 5, removed at 8,
    // placed again at 10 and removed at 12, the first entry keeps 8 and the second gets 12.
    if (log)
        for (DeployModel& entry : *log)
            if (entry.deleteTime == 0 && entry.x == x && entry.y == y) entry.deleteTime = DeployTimer();
    if (!targetTile->unit) return;
    RemoveUnit(targetTile, board);
    if (Roster()) Roster()->RefreshList();
}

// The size is read from the unit's stat, so the tiles must be freed before the unit is destroyed;
// without a stat only the one tile is freed. Callers refresh the roster themselves, which lets a
// replay do so once after many removals.
void SpawnController::RemoveUnit(TileInfo* targetTile, TileMaker* areaBoard) {
    CharacterState* unit = targetTile ? targetTile->unit : nullptr;
    if (!unit) return;
    CharacterStat* stat = unit->Stat();
    if (stat && stat->GetCharacterSizeType() == CharacterSizeType::LARGE)
        MarkArea(areaBoard, targetTile->x, targetTile->y, false);
    else
        targetTile->HandlingOccupy(false);
    world().DestroyImmediate(unit->gameObject());
    targetTile->unit = nullptr;
}

// Closes every open log entry of the board, even when the board itself is not found. Since the
// whole grid is freed tile by tile, large units need no area handling here.
void SpawnController::DeleteAllOnBoard(int boardNumber) {
    if (boardNumber != 1 && boardNumber != 2) return;
    TileMaker* board = boardNumber == 2 ? Team2Board() : Team1Board();
    std::vector<DeployModel>* log = boardNumber == 2 ? &team2Deployment : nullptr;
    if (boardNumber == 1)
        if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>()) log = &inter->LastBattlePlayLog.deploymentList;
    if (log)
        for (DeployModel& entry : *log)
            if (entry.deleteTime == 0) entry.deleteTime = DeployTimer();
    if (!board) return;
    for (int i = 0; i < board->gridSizeX; ++i)
        for (int j = 0; j < board->gridSizeY; ++j) {
            TileInfo* tile = board->TileInfoAt(i, j);
            if (!tile) continue;
            tile->HandlingOccupy(false);
            if (tile->unit) {
                world().DestroyImmediate(tile->unit->gameObject());
                tile->unit = nullptr;
            }
        }
    if (Roster()) Roster()->RefreshList();
}

void SpawnController::AddOnBoardForEnemy(TileInfo* targetTile, const UnitTemplate* targetCharacter, int level) {
    if (!targetCharacter || !targetTile) return;
    if (PlaceUnit(targetTile, *targetCharacter, level, 2, Team2Board())) return;
    const char* why = targetCharacter->SizeType() == CharacterSizeType::LARGE ? "no free 3x3 area" : "no free tile";
    // PlaceUnit stores the coordinates in x and y before it checks the rules, so they name the
    // refused tile here. The reason is worded from the unit's size alone.
    Log::Warning("SpawnController.AddOnBoardForEnemy: " + std::string(why) + " for " + targetCharacter->Name() + " at (" +
                 std::to_string(x) + ", " + std::to_string(y) + ")");
}

// Needs a non-null targetTile, which is read before the rules are asked. The request leaves the
// cost fields at their defaults, so no budget can refuse. Unlike AddOnBoard it writes no log entry
// and raises no UnitPlaced event, and the level comes from the caller for either team. Null also
// comes back when the template yields no object or one without a CharacterState.
CharacterState* SpawnController::PlaceUnit(TileInfo* targetTile, const UnitTemplate& unitTemplate, int level, int team,
                                           TileMaker* areaBoard) {
    x = targetTile->x;
    y = targetTile->y;
    if (PlacementRules::Check({.tile = targetTile, .areaBoard = areaBoard, .size = unitTemplate.SizeType()}) != PlacementResult::Placed)
        return nullptr;
    if (unitTemplate.SizeType() == CharacterSizeType::LARGE)
        MarkArea(areaBoard, x, y, true);
    else
        targetTile->HandlingOccupy(true);
    GameObject* container = team == 1 ? team1ObjectParent : team2ObjectParent;
    GameObject* unit = CreateUnit(unitTemplate, targetTile, team == 1 ? 0.0f : 180.0f, container);
    if (!unit) return nullptr;
    CharacterState* state = unit->GetComponent<CharacterState>();
    if (state) state->SetTeam(team);
    if (CharacterStat* stat = unit->GetComponent<CharacterStat>()) stat->SetLevel(level);
    if (container) unit->transform.SetParent(&container->transform, true);
    assert(!targetTile->unit && "a tile holds one unit");
    targetTile->unit = state;
    if (Roster()) Roster()->RefreshList();
    return state;
}
