#pragma once
#include "ui/ingame/IngameHUDConfig.h"

class CameraPosition;
class GameObject;
class UIPopupBattleResult;
class UIViewIngameHUD;
class UIViewIngameJoystick;
class World;

// Builds the in-game screen for a 1280x720 landscape layout: the HUD canvas with UIViewIngameHUD
// and its parts (deployment bar, board controls, cost gauges, match status and buttons, result),
// every widget wired to the handler of its part, the unit groups from the configuration, the joystick,
// the battle result popup (inactive, under the popup canvas) and the battle camera "Main Camera".
//
//     UICanvasSet canvases = UICanvasSet::Build(world);
//     UIViewIngameHUD* hud = IngameHUDLayout::Build(world, canvases.popupCanvas->gameObject(), config);
//
// At start the ALLIANCE camp button is the selected one, all three camp panels are shown (their
// unit buttons stay hidden until a class tab opens a group; the HUD opens the melee group when it
// starts), the camera views are offered, the stat panel and the surrender button are hidden, and so
// are the multiplayer waiting message, the tutorial hint and the picture of a dragged card.
class IngameHUDLayout {
public:
    static constexpr const char* kCanvasName = "Ingame HUD Canvas";
    static constexpr int kCanvasOrder = 10;  // below the popups
    static constexpr const char* kUnitButtonTemplate = "UI/Ingame Unit Button";
    static constexpr const char* kMainCamera = "Main Camera";

    static UIViewIngameHUD* Build(World& world, GameObject* popupCanvas, const IngameHUDConfig& config);
    static UIPopupBattleResult* BuildResultPopup(World& world, GameObject* popupCanvas);
    static UIViewIngameJoystick* BuildJoystick(World& world, GameObject* parent);
    static CameraPosition* BuildCamera(World& world, const IngameHUDConfig::CameraSettings& settings, UIViewIngameJoystick* joystick);
};
