/*
 * Turns presses, strokes and dropped unit cards into calls that add or remove units on the two
 * deployment boards. Update first settles a card drop noted earlier, then reads touches on a phone
 * or the mouse elsewhere. Both input paths lead through HandleTouchPoint and SweepPressTo to
 * SpwanUnit, which acts on the tile under each sampled point. The tiles touched, the fill-only
 * choice and the last point belong to one press and must be forgotten when it ends.
 */
#include "ui/ingame/HudBoardControls.h"

#include <algorithm>
#include <cmath>

#include "match/PhaseController.h"
#include "match/PlacementRules.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIServices.h"
#include "ui/camera/UIRectLayout.h"
#include "ui/camera/UIViewIngameJoystick.h"
#include "ui/ingame/ButtonInfoUnitSelect.h"
#include "ui/ingame/HudDeploymentBar.h"
#include "ui/ingame/HudScene.h"

namespace {
// The default also covers AUTO, so a number outside the enum gets the auto text.
const char* SpawnModeKey(int mode) {
    switch (SpawnMode(mode)) {
        case SpawnMode::DEPLOY: return "UI.Ingame.DeployMode";
        case SpawnMode::CLEAR: return "UI.Ingame.ClearMode";
        default: return "UI.Ingame.AutoMode";
    }
}

bool IsPhone() {
    const DevicePlatform p = Device::Platform();
    return p == DevicePlatform::Android || p == DevicePlatform::IPhone;
}
}  // namespace

void HudBoardControls::OnSpwanModeButtonClick() {
    SpawnController* spawn = world().Instance<SpawnController>();
    if (!spawn) return;
    // Steps through the modes by number and relies on CLEAR being the highest; from CLEAR or
    // beyond it wraps to AUTO.
    spawn->currentSpwanMode = spawn->currentSpwanMode >= int(SpawnMode::CLEAR) ? int(SpawnMode::AUTO) : spawn->currentSpwanMode + 1;
    if (spawnModeText) spawnModeText->text = UIServices::Localized(SpawnModeKey(spawn->currentSpwanMode));
}

void HudBoardControls::OnTeam1BoardClearClick() {
    if (SpawnController* spawn = world().Instance<SpawnController>()) spawn->DeleteAllOnBoard(1);
}

void HudBoardControls::OnTeam2BoardClearClick() {
    if (SpawnController* spawn = world().Instance<SpawnController>()) spawn->DeleteAllOnBoard(2);
}

void HudBoardControls::PutAway() {
    for (TileMaker* board : world().FindObjectsOfType<TileMaker>()) board->gameObject()->SetActive(false);
    HudScene::SetShown(boardTools, false);
    HudScene::SetShown(dragGhost, false);
}

// ---------------------------------------------------------------- touches

void HudBoardControls::Update() {
    HandleCardDrop();
    if (IsPhone())
        HandleTouches();
    else
        HandleMouse();
}

void HudBoardControls::HandleTouches() {
    const Input& input = world().GetInput();
    // Only a single finger acts on the boards, so a two-finger pinch places nothing.
    if (input.touchCount() != 1) return;
    const Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved: HandleTouchPoint(touch.position); break;
        case TouchPhase::Ended: ForgetTouchedTiles(); break;
        default: break;
    }
}

// Over the interface only the last point is dropped. The touched tiles and the fill-only choice
// stay, because the press is still the same one.
void HudBoardControls::HandleTouchPoint(glm::vec2 pos) {
    if (IsPointerOverUI(pos))
        lastPressPoint.reset();
    else
        SweepPressTo(pos);
}

// A drag is seen once a frame: the tiles between two samples on the board are acted on as well,
// so a quick stroke leaves no gaps. A stroke that passes over the interface starts afresh after it.
void HudBoardControls::SweepPressTo(glm::vec2 pos) {
    constexpr float kStepPixels = 4.0f;
    const std::optional<glm::vec2> from = lastPressPoint;
    lastPressPoint = pos;
    if (!from) {
        SpwanUnit(pos);
        return;
    }
    // A move of 10 pixels gives ceil(10 / 4) = 3 steps, at one third, two thirds and the end. The
    // loop starts at 1 since the previous sample was already handled, and the minimum of 1 means a
    // resting pointer is still tested once.
    const int steps = std::max(1, int(std::ceil(glm::distance(*from, pos) / kStepPixels)));
    for (int i = 1; i <= steps; ++i) SpwanUnit(glm::mix(*from, pos, float(i) / float(steps)));
}

void HudBoardControls::HandleMouse() {
    const Input& input = world().GetInput();
    // isDragging carries the press over the frames after the button went down. The release is
    // tested separately below, so a press and release within one frame still acts before the state
    // is cleared.
    if (input.GetMouseButtonDown(0) || isDragging) {
        // A press and the moves after it may come in one frame: the stroke starts where it went down.
        if (!isDragging) HandleTouchPoint(input.mousePressPosition());
        isDragging = true;
        HandleTouchPoint(input.mousePosition());
    }
    if (input.GetMouseButtonUp(0)) {
        isDragging = false;
        ForgetTouchedTiles();
    }
}

bool HudBoardControls::IsPointerOverUI(glm::vec2 pos) const {
    if (world().GetInput().pointerOverUI) return true;
    // A held stick counts as interface wherever the pointer is, so a pan that slides off its
    // background does not place units.
    return joystick && (joystick->IsHeld() || joystick->Contains(pos));
}

void HudBoardControls::ForgetTouchedTiles() {
    currentInteractingTeam1Tile.clear();
    currentInteractingTeam2Tile.clear();
    pressFillsOnly.reset();
    lastPressPoint.reset();
}

// Gives the tile under a screen point, or null without a main camera, a hit or a tile layer. The
// layer of the hit object decides the team written to board, which is meaningful only when a tile
// is returned.
TileInfo* HudBoardControls::TileAt(glm::vec2 pos, int& board) const {
    World& w = const_cast<World&>(world());
    Camera* camera = Camera::main(w);
    if (!camera) return nullptr;
    auto hit = Physics::Raycast(w, camera->ScreenPointToRay(pos), kTouchDistance);
    if (!hit) return nullptr;
    GameObject* object = hit->gameObject();
    if (!object || (object->layer != kTileLayerTeam1 && object->layer != kTileLayerTeam2)) return nullptr;
    board = object->layer == kTileLayerTeam1 ? 1 : 2;
    return object->GetComponentInParent<TileInfo>();
}

void HudBoardControls::SpwanUnit(glm::vec2 pos) {
    SpawnController* spawn = world().Instance<SpawnController>();
    if (!spawn) return;
    int board = 0;
    TileInfo* target = TileAt(pos, board);
    if (!target) return;
    auto& touched = board == 1 ? currentInteractingTeam1Tile : currentInteractingTeam2Tile;
    // Each tile is acted on once per press: the insert fails for coordinates already in the set.
    // Without this, a pointer resting on a tile would add and remove its unit in turn. Each board
    // has its own set, since both may use the same coordinates.
    if (!touched.insert({target->x, target->y}).second) return;
    const bool taken = !PlacementRules::IsTileFree(*target);
    // The first tile of a press settles this for the whole press. Begun on a free tile, the stroke
    // fills free tiles and skips taken ones; begun on a taken tile, it removes units and also
    // fills the free tiles it crosses.
    if (!pressFillsOnly) pressFillsOnly = !taken;
    if (taken && *pressFillsOnly) return;  // a press that began on a free tile never removes
    if (taken)
        spawn->DeleteOnBoard(target, board);
    else
        spawn->AddOnBoard(target, board);
}

// ---------------------------------------------------------------- dragging a card onto the board

void HudBoardControls::OnUnitCardDrag(ButtonInfoUnitSelect* card, glm::vec2 pos) {
    if (!dragGhost || !card || card->IsLocked()) return;
    dragGhost->sprite = card->unitThumbnail ? card->unitThumbnail->sprite : std::string();
    // Reference pixels, the ghost's bottom edge just above the pointer, so that the pointer itself
    // stays over what lies beneath.
    const glm::vec2 screen = world().screenSize;
    // Scales screen pixels to reference pixels: on a 1920x1080 screen the point (960, 540) becomes
    // (640, 360), and the offset makes it (640, 370). The size test prevents a division by zero.
    if (auto* rect = dragGhost->gameObject()->GetComponent<RectTransform>(); rect && screen.x > 0 && screen.y > 0)
        rect->anchoredPosition = pos * UIRectLayout::kReferenceSize / screen + glm::vec2(0.0f, 10.0f);
    HudScene::SetShown(dragGhost, true);
}

void HudBoardControls::OnUnitCardDrop(ButtonInfoUnitSelect* card) {
    // Hidden before the card is tested, so the ghost goes away even when the drop is refused.
    HudScene::SetShown(dragGhost, false);
    if (!card || card->IsLocked()) return;
    // Where it was let go; whether that is over the interface is what the last frame of the drag
    // saw, as the interface answers for the pointer only once a frame.
    droppedCard_ = card;
    dropPoint_ = world().GetInput().mousePosition();
    dropOverUI_ = dragOverUI_;
}

void HudBoardControls::HandleCardDrop() {
    // Refreshed only while the ghost is shown, so the answer from the drag's last frame is still
    // there when the drop copies it.
    if (HudScene::IsShown(dragGhost)) dragOverUI_ = IsPointerOverUI(world().GetInput().mousePosition());
    ButtonInfoUnitSelect* card = droppedCard_;
    // Cleared before the tests below, so a drop is tried once and a refused one is not repeated in
    // the next frame.
    droppedCard_ = nullptr;
    SpawnController* spawn = world().Instance<SpawnController>();
    PhaseController* phase = world().Instance<PhaseController>();
    if (!card || !spawn || !phase || phase->CurrentGamePhase != GamePhaseType::IN_DEPLOY) return;
    if (dropOverUI_) return;
    const glm::vec2 pos = dropPoint_;
    int board = 0;
    TileInfo* target = TileAt(pos, board);
    if (!target || !PlacementRules::IsTileFree(*target)) return;  // a drop never removes a unit
    // AddOnBoard is given only the tile and the team, not the unit, so the dropped card is made
    // the chosen one first. A card that is already chosen is not clicked again.
    if (deploymentBar && deploymentBar->lastSelectUnitButton != card) deploymentBar->OnUnitButtonClick(card);
    spawn->AddOnBoard(target, board);
}
