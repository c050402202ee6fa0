#pragma once
#include <gtest/gtest.h>

#include <string>

#include "data/MultiplayLogModel.h"
#include "match/MatchFixture.h"
#include "match/MultiplayController.h"
#include "platform/GameObject.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "ui/camera/CameraPosition.h"
#include "ui/ingame/ButtonInfoCampSelect.h"
#include "ui/ingame/ButtonInfoUnitClassTab.h"
#include "ui/ingame/ButtonInfoUnitGroup.h"
#include "ui/ingame/ButtonInfoUnitSelect.h"
#include "ui/ingame/HudBattleResult.h"
#include "ui/ingame/HudBoardControls.h"
#include "ui/ingame/HudCostGauges.h"
#include "ui/ingame/HudDeploymentBar.h"
#include "ui/ingame/HudMatchButtons.h"
#include "ui/ingame/HudMatchStatus.h"
#include "ui/ingame/UIPopupBattleResult.h"
#include "ui/ingame/UIUnitStatMenu.h"
#include "ui/ingame/UIViewIngameHUD.h"

using UnitClass = ButtonInfoUnitClassTab::UnitClassType;

// The in-game scene with its screen, driven like a player: buttons pressed, the mouse pressed,
// moved and released over board tiles seen through the battle camera.
struct HudFixture : MatchFixture {
    using MatchFixture::MatchFixture;

    // Builds the scene, lets the caller hand over what the backend would hold, then starts it.
    void LoadWith(std::function<void()> beforeStart) {
        world->sceneLoaded.push_back([beforeStart](Scene& scene) {
            if (scene.name == IngameScene::kName) beforeStart();
        });
        Load();
    }
    // The opponent's log, as the backend client holds it after the start report.
    void LoadMultiplayer(MultiplayLogModel& log) {
        LoadWith([&] { world->Instance<MultiplayController>()->opponentLog = &log; });
    }

    UIViewIngameHUD* hud() { return world->Instance<UIViewIngameHUD>(); }
    CameraPosition* camera() { return world->Instance<CameraPosition>(); }
    Input& input() { return world->GetInput(); }

    // Where the centre of a board tile appears on the screen.
    glm::vec2 ScreenOf(int boardNumber, int x, int y) {
        glm::vec3 p = tile(boardNumber, x, y)->transform().position();
        return glm::vec2(Camera::main(*world)->WorldToScreenPoint(p));
    }
    void Press(glm::vec2 p) {
        input().SetMousePosition(p);
        input().PressMouse();
        world->Step();
    }
    void MoveTo(glm::vec2 p) {
        input().SetMousePosition(p);
        world->Step();
    }
    void Release() {
        input().ReleaseMouse();
        world->Step();
    }
    // One press on a tile of board 1 or 2.
    void Tap(int boardNumber, int x, int y) {
        Press(ScreenOf(boardNumber, x, y));
        Release();
    }

    void Own(Camp camp, const std::string& id, int level = 1) {
        UnitModel* model = world->Instance<UnitDataManager>()->FindUnitModel(camp, id);
        ASSERT_NE(model, nullptr) << id;
        model->isPossessed = true;
        model->level = level;
    }
    ButtonInfoUnitSelect* UnitButton(Camp camp, UnitClass cls, const std::string& id) {
        for (ButtonInfoUnitSelect* b : hud()->deployment->UnitGroupsOf(camp)[size_t(cls)]->childButtonList)
            if (b->UnitClassId() == id) return b;
        return nullptr;
    }
    // Camp button, class tab and unit button, as the player presses them (a button already chosen is
    // not pressed again); false when one refused.
    bool Choose(Camp camp, UnitClass cls, const std::string& id) {
        ButtonInfoCampSelect* campButton = hud()->deployment->campSelectButtonInfoList[size_t(camp)];
        if (hud()->deployment->lastAtiveCampButton != campButton && !campButton->button->Click()) return false;
        ButtonInfoUnitClassTab* tab = hud()->deployment->classTabButtonList[size_t(cls)];
        if (hud()->deployment->lastSelectClassTapButton != tab && !tab->button->Click()) return false;
        ButtonInfoUnitSelect* unit = UnitButton(camp, cls, id);
        return unit && unit->button->Click();
    }
    static bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }
};
