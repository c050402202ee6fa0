/*
 * Turns a unit's figures into text for the stat panel. SettingText sends attack and health through
 * GrownValue, which scales them by level, and accuracy and speed through GeneralNumber, which
 * drops trailing zeros. A text that is not wired is skipped.
 */
#include "ui/ingame/UIUnitStatMenu.h"

#include <cstdio>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"

namespace {
void Put(Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

std::string UIUnitStatMenu::GeneralNumber(double value, int significantDigits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, value);
    return buffer;
}

std::string UIUnitStatMenu::GrownValue(int value, int level) {
    if (level <= 1) return std::to_string(value);
    const double v = double(value);
    // A value of 39 at level 2 gives 39 + 39 x 0.1 x 1, shown as 42.9; fifteen digits hide the
    // binary rounding error of 0.1.
    return GeneralNumber(v + v * 0.1 * double(level - 1), 15);
}

void UIUnitStatMenu::SettingText(int cost, int lv, int atk, int hp, float acc, float speed) {
    Put(costText, std::to_string(cost));
    Put(lvText, std::to_string(lv));
    Put(atkText, GrownValue(atk, lv));
    Put(hpText, GrownValue(hp, lv));
    Put(accText, GeneralNumber(acc, 7) + "%");
    Put(speedText, GeneralNumber(speed, 7));
}

bool UIUnitStatMenu::IsActive() const { return gameObject()->activeSelf(); }

void UIUnitStatMenu::SetActive(bool value) { gameObject()->SetActive(value); }
