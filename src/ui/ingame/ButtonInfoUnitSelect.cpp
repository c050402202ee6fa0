/*
 * Fills one unit card and tells a click from a drag. The pointer methods share pressedAt_ and
 * dragged_: a press stores its point, a far enough move starts the drag, and the release reports a
 * drop only if one had started.
 */
#include "ui/ingame/ButtonInfoUnitSelect.h"

#include <glm/geometric.hpp>

#include "data/UnitDataManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/SelectionMark.h"
#include "ui/UIPalette.h"

void ButtonInfoUnitSelect::SettingText(Camp selectedCamp) {
    const int camp = int(selectedCamp);
    // Checked before the catalogue is asked, because a Camp cast from a number can hold any value.
    if (camp < 0 || camp > 2 || !unitClassName) return;
    UnitDataManager* units = world().Instance<UnitDataManager>();
    if (!units) return;
    unitClassName->text = units->GetUnitClassName(selectedCamp, unitClassId);
    if (unitCostText) unitCostText->text = CostText(units->GetUnitCost(selectedCamp, unitClassId));
}

std::string ButtonInfoUnitSelect::CostText(int cost) { return "\u2605" + std::to_string(cost); }

void ButtonInfoUnitSelect::SettingThumbnail() {
    if (unitThumbnail) unitThumbnail->sprite = kThumbnailFolder + unitClassId;
}

void ButtonInfoUnitSelect::TurnOnLockDisplay() {
    // The overlay goes on first because SetInteractable asks IsLocked, and would otherwise show
    // the selection mark on a locked card.
    if (lockDisplay) lockDisplay->SetActive(true);
    if (unitThumbnail) unitThumbnail->color = UIPalette::kLockedPicture;
    SetInteractable(false);
}

void ButtonInfoUnitSelect::SetInteractable(bool value) {
    if (button) button->interactable = value;
    if (selectionMark) selectionMark->Show(!value && !IsLocked());
}

bool ButtonInfoUnitSelect::IsLocked() const { return lockDisplay && lockDisplay->activeSelf(); }

void ButtonInfoUnitSelect::OnInterfacePointerDown(glm::vec2 screenPoint) {
    pressedAt_ = screenPoint;
    dragged_ = false;
}

void ButtonInfoUnitSelect::OnInterfaceDrag(glm::vec2 screenPoint) {
    // From (100, 100), a move to (108, 106) is 10 pixels and ignored, one to (109, 112) is 15 and
    // starts the drag. Once started, moves back near the press are still reported.
    if (!dragged_ && glm::distance(screenPoint, pressedAt_) < kDragThreshold) return;
    dragged_ = true;
    if (onCardDrag) onCardDrag(this, screenPoint);
}

void ButtonInfoUnitSelect::OnInterfacePointerUp() {
    if (!dragged_) return;
    // Cleared before the callback, so IsDragged is already false while the drop is handled.
    dragged_ = false;
    if (onCardDrop) onCardDrop(this);
}
