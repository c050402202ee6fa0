#include "match/SandboxController.h"

#include "match/BattleSetup.h"
#include "platform/Random.h"
#include "platform/World.h"

void SandboxController::Init() { StartCoroutine(SetUp()); }

Coroutine SandboxController::SetUp() {
    BattleSetup::LoadMap(world(), Random::Range(1, 4));
    co_await NextFrame();
    BattleSetup::FitCamera(world());
    BattleSetup::HideFlags(world());
}
