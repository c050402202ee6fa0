#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "data/Camp.h"
#include "platform/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/PointerDragHandler.h"

class Button;
class GameObject;
class Image;
class SelectionMark;
class Text;

// A unit button of a unit group: the unit it chooses, its picture, its name, its cost and its lock
// overlay. A click chooses the unit; a press on the card that moves away from it is a drag of the
// card, reported to onCardDrag while it moves and to onCardDrop when it is released (the receiver
// decides what lies under the pointer then).
class ButtonInfoUnitSelect : public Component, public PointerDragHandler {
public:
    static constexpr float kDragThreshold = 12.0f;  // screen pixels the pointer moves before a press is a drag

    static constexpr const char* kThumbnailFolder = "Shop Thumbnail/";

    std::string unitClassId;
    Image* unitThumbnail = nullptr;
    Text* unitClassName = nullptr;
    GameObject* lockDisplay = nullptr;
    Button* button = nullptr;
    std::function<void(ButtonInfoUnitSelect*, glm::vec2)> onCardDrag;  // screen point of the pointer
    std::function<void(ButtonInfoUnitSelect*)> onCardDrop;
    Text* unitCostText = nullptr;            // the unit's cost on the card: "★" and the cost
    SelectionMark* selectionMark = nullptr;  // shown while this is the chosen unit

    ButtonInfoUnitSelect() { receivesUpdates_ = false; }

    const std::string& UnitClassId() const { return unitClassId; }
    void SetUnitClassId(const std::string& id) { unitClassId = id; }

    // The unit's name and cost in the camp's catalogue list; nothing for a value that is no camp.
    void SettingText(Camp selectedCamp);
    // "★" followed by the cost: "★12".
    static std::string CostText(int cost);
    // The picture "Shop Thumbnail/" + the unit identifier.
    void SettingThumbnail();
    // Shows the lock overlay and takes the button out of use.
    void TurnOnLockDisplay();
    // false: the chosen unit (or a locked one); the mark shows on the chosen one only.
    void SetInteractable(bool value);
    bool IsLocked() const;
    bool IsDragged() const { return dragged_; }

    void OnInterfacePointerDown(glm::vec2 screenPoint) override;
    void OnInterfaceDrag(glm::vec2 screenPoint) override;
    void OnInterfacePointerUp() override;

private:
    glm::vec2 pressedAt_{0.0f};
    bool dragged_ = false;
};
