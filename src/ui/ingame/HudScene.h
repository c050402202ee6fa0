#pragma once
#include "match/BattleTypes.h"

class GameObject;
struct MultiplayLogModel;
class World;

// What the HUD's parts read from the in-game scene, and how they show and hide their widgets.
class HudScene {
public:
    // The battle being set up; SANDBOX when the scene has no data from the outgame.
    static BattleType CurrentBattleType(World& world);
    // The opponent's play log with name and rank: the multiplayer replay's, else the backend client's.
    static const MultiplayLogModel* OpponentLog(World& world);

    // Shows or hides a widget (nothing for a widget the layout left out).
    static void SetShown(GameObject* object, bool value);
    template <typename W>
    static void SetShown(W* widget, bool value) {
        if (widget) SetShown(widget->gameObject(), value);
    }
    template <typename W>
    static bool IsShown(W* widget) {
        return widget && IsShown(widget->gameObject());
    }
    static bool IsShown(GameObject* object);
};
