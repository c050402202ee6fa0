#pragma once
#include <string>

#include "platform/Component.h"

class Text;

// The stat panel of the in-game screen: the chosen unit's cost, level, attack, health, accuracy
// and speed. Attack and health grow by a tenth of the level-1 value per level above 1.
class UIUnitStatMenu : public Component {
public:
    Text* costText = nullptr;
    Text* lvText = nullptr;
    Text* atkText = nullptr;
    Text* hpText = nullptr;
    Text* accText = nullptr;
    Text* speedText = nullptr;

    UIUnitStatMenu() { receivesUpdates_ = false; }

    // acc is the accuracy in percent.
    void SettingText(int cost, int lv, int atk, int hp, float acc, float speed);
    bool IsActive() const;
    void SetActive(bool value);

    // A number in general form: the shortest of fixed and exponent notation with at most that
    // many significant digits (16.5, 42.9, 85, 1E+15).
    static std::string GeneralNumber(double value, int significantDigits);
    // Attack or health at a level: value + value x 0.1 x (level - 1) in double precision above
    // level 1, otherwise the whole number.
    static std::string GrownValue(int value, int level);
};
