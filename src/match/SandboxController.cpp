/*
 * Loads the sandbox map, lets one frame pass, then fits the camera and hides the flags.
 */
#include "match/SandboxController.h"

#include "match/BattleSetup.h"
#include "platform/Random.h"
#include "platform/World.h"

void SandboxController::Init() { StartCoroutine(SetUp()); }

Coroutine SandboxController::SetUp() {
    // A number outside 1 to 3, the default 0 included, is replaced by a random one.
    if (mapNumber < 1 || mapNumber > 3) mapNumber = Random::Range(1, 4);
    BattleSetup::LoadMap(world(), mapNumber);
    co_await NextFrame();
    BattleSetup::FitCamera(world());
    BattleSetup::HideFlags(world());
}
