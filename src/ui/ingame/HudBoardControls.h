#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <set>
#include <utility>

#include "platform/Component.h"

class Button;
class ButtonInfoUnitSelect;
class GameObject;
class HudDeploymentBar;
class Image;
class Text;
class TileInfo;
class UIViewIngameJoystick;

// The HUD's hold on the boards during deployment: touches and drags across board tiles that place
// and remove units through SpawnController, unit cards dragged from the bar onto a tile, the clear
// buttons and the spawn mode. It never changes the boards itself.
//
// A press acts on each tile at most once: dragging places the selected unit on every free tile
// passed, or removes the units passed over, without undoing on the way back what the same press
// did. A press that begins on a free tile only fills: the units it passes over stay. A unit card
// dragged from the bar and released over a free tile chooses that unit and places it there.
class HudBoardControls : public Component {
public:
    static constexpr int kTileLayerTeam1 = 9;
    static constexpr int kTileLayerTeam2 = 10;
    static constexpr float kTouchDistance = 100.0f;  // world units of the touch ray

    GameObject* boardTools = nullptr;  // clear and placement-mode buttons: kept while the bar is hidden
    Button* team1BoardClearButton = nullptr;
    Button* team2BoardClearButton = nullptr;
    Button* spawnModeSelcetButton = nullptr;
    Text* spawnModeText = nullptr;              // the spawn-mode button's label
    UIViewIngameJoystick* joystick = nullptr;   // presses on it never reach the board
    Image* dragGhost = nullptr;                 // the dragged card's picture, just above the pointer
    HudDeploymentBar* deploymentBar = nullptr;  // chooses the unit of a card dropped on a tile

    bool isDragging = false;
    std::set<std::pair<int, int>> currentInteractingTeam1Tile;  // (x, y) acted on in this press
    std::set<std::pair<int, int>> currentInteractingTeam2Tile;
    // How the current press treats tiles: unset until it acts on its first tile; true when that
    // tile was free (the press then only places), false when it held a unit.
    std::optional<bool> pressFillsOnly;
    // Where the current press was seen last (screen pixels); the next sample sweeps from there.
    std::optional<glm::vec2> lastPressPoint;

    void OnSpwanModeButtonClick();
    void OnTeam1BoardClearClick();
    void OnTeam2BoardClearClick();
    // A touch or click at a screen point (pixels, origin bottom left) on the battlefield.
    void SpwanUnit(glm::vec2 pos);
    // A unit card dragged off the bar: its picture follows the pointer (screen pixels).
    void OnUnitCardDrag(ButtonInfoUnitSelect* card, glm::vec2 pos);
    // The dragged card was released: at the next frame, over a free tile of a board and not over the
    // interface, its unit is chosen and placed there.
    void OnUnitCardDrop(ButtonInfoUnitSelect* card);
    // The battle and the wait for the opponent: the boards, their tools and a dragged card put away.
    void PutAway();

    void Update() override;

private:
    void HandleTouches();
    void HandleMouse();
    void HandleTouchPoint(glm::vec2 pos);
    void SweepPressTo(glm::vec2 pos);
    bool IsPointerOverUI(glm::vec2 pos) const;
    void ForgetTouchedTiles();
    void HandleCardDrop();
    // The tile under a screen point and its board (1 or 2); null off the boards.
    TileInfo* TileAt(glm::vec2 pos, int& board) const;

    ButtonInfoUnitSelect* droppedCard_ = nullptr;  // released at the last frame, placed at the next
    glm::vec2 dropPoint_{0.0f};                    // screen point of its release
    bool dropOverUI_ = false;
    bool dragOverUI_ = false;  // the dragged card is over the interface
};
