#pragma once
#include <string>

#include "data/Camp.h"
#include "platform/Component.h"

class Button;
class GameObject;
class Image;
class Text;

// A unit button of a unit group: the unit it chooses, its picture, its name and its lock overlay.
class ButtonInfoUnitSelect : public Component {
public:
    static constexpr const char* kThumbnailFolder = "Shop Thumbnail/";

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
