#pragma once
#include <string>

#include "data/Camp.h"
#include "platform/Component.h"
#include "platform/ui/Color.h"

class Button;
class GameObject;
class Image;
class Text;

// A unit button of a unit group: the unit it chooses, its picture, its name and its lock overlay.
class ButtonInfoUnitSelect : public Component {
public:
    static constexpr const char* kThumbnailFolder = "Shop Thumbnail/";
    // The picture of a unit the player does not own: greyed and faded behind the padlock.
    static constexpr Color kLockedThumbnail{0.38f, 0.38f, 0.40f, 0.45f};

    std::string unitClassId;
    Image* unitThumbnail = nullptr;
    Text* unitClassName = nullptr;
    GameObject* lockDisplay = nullptr;
    Button* button = nullptr;

    ButtonInfoUnitSelect() { receivesUpdates_ = false; }

    const std::string& UnitClassId() const { return unitClassId; }
    void SetUnitClassId(const std::string& id) { unitClassId = id; }

    // The unit's name in the camp's catalogue list; nothing for a value that is no camp.
    void SettingText(Camp selectedCamp);
    // The picture "Shop Thumbnail/" + the unit identifier.
    void SettingThumbnail();
    // Shows the lock overlay and takes the button out of use.
    void TurnOnLockDisplay();
    void SetInteractable(bool value);
};
