#pragma once
#include <string>

#include <vector>

#include "data/Camp.h"
#include "data/DeployModel.h"
#include "match/PlacementResult.h"
#include "platform/Component.h"
#include "platform/Event.h"

class CharacterListModel;
class CharacterState;
class GameObject;
class IngameController;
class TileInfo;
class TileMaker;
class UnitTemplate;

// How a touch on a tile is handled during deployment.
enum class SpawnMode : int { AUTO = 0, DEPLOY = 1, CLEAR = 2 };

// The only way units get onto the boards and off them again during deployment; records team 1's
// deployment in the play log (and a sandbox's second army beside it). Refusals are returned and
// raised as battle events; the screen turns them into alerts.
class SpawnController : public Component {
public:
    GameObject* team1ObjectParent = nullptr;
    GameObject* team2ObjectParent = nullptr;
    std::string CurrentSelectedUnitId;
    Camp currentSelectedCamp = Camp::ALLIANCE;
    int currentSpwanMode = int(SpawnMode::AUTO);
    int team1CostLimit = 0;
    int team2CostLimit = 0;
    int x = 0;
    int y = 0;

    int Team1CostLimit() const { return team1CostLimit; }
    int Team2CostLimit() const { return team2CostLimit; }
    void SetTeam1CostLimit(int value);
    void SetTeam2CostLimit(int value);
    // Called with (team, limit) whenever a limit is written; the HUD's cost gauge listens.
    Event<int, int> onCostLimitChanged;
    void AddCost(int value) { SetTeam1CostLimit(Team1CostLimit() + value); }

    TileMaker* Team1Board();
    TileMaker* Team2Board();

    // Team 2's placements on its touchable board (the sandbox's second army), in the order made,
    // with the same timing as the play log.
    std::vector<DeployModel> team2Deployment;

    // Places the selected unit for the player: refused by the spawn mode, or by the board rules
    // (PlacementRules::Check: the team's cost limit, a selected unit, a free tile or 3x3 area).
    PlacementResult AddOnBoard(TileInfo* targetTile, int boardNumber);
    // fromPlayerTouch false: a removal of the multiplayer replay, never held back by the mode.
    void DeleteOnBoard(TileInfo* targetTile, int boardNumber, bool fromPlayerTouch = true);
    void DeleteAllOnBoard(int boardNumber);
    void AddOnBoardForEnemy(TileInfo* targetTile, const UnitTemplate* targetCharacter, int level);
    bool CheckArea(TileMaker* board, int px, int py) const;  // px, py: the centre tile of the 3x3 area
    // Places a unit for a team without cost limit, mode or play log, by the same board rules as
    // AddOnBoard: a LARGE unit's 3x3 area is tested and reserved on areaBoard at the tile's
    // coordinates. Returns the unit, or null when the tile is taken or the area is not free.
    // Team 1 faces yaw 0, every other team yaw 180.
    CharacterState* PlaceUnit(TileInfo* targetTile, const UnitTemplate& unitTemplate, int level, int team, TileMaker* areaBoard);
    // Takes the unit off the tile it was placed on, freeing its tile or, for a large unit, its 3x3
    // area on areaBoard. Nothing is recorded.
    void RemoveUnit(TileInfo* targetTile, TileMaker* areaBoard);

    void Start() override;

private:
    float DeployTimer();
    void MarkArea(TileMaker* board, int cx, int cy, bool occupied);
    GameObject* CreateUnit(const UnitTemplate& unitTemplate, TileInfo* tile, float yaw, GameObject* container);
    CharacterListModel* Roster();
    TileMaker* team1Board_ = nullptr;
    TileMaker* team2Board_ = nullptr;
};
