/*
 * Checks once per frame whether a running battle has no living unit on either side, and on a
 * change of that answer switches the message and the glow together.
 */
#include "ui/ingame/HudNoUnitsNotice.h"

#include <cmath>
#include <numbers>

#include "match/CharacterListModel.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIServices.h"
#include "ui/ingame/HudScene.h"
#include "units/CharacterState.h"

bool HudNoUnitsNotice::NeitherSideHasAUnit(World& world) {
    CharacterListModel* roster = world.Instance<CharacterListModel>();
    // Without a roster the answer is unknown, so no notice; a null team list below counts as a
    // team without units.
    if (!roster) return false;
    for (const CharacterList* list : {&roster->Team1CharacterList(), &roster->Team2CharacterList()}) {
        if (!*list) continue;
        for (const CharacterState* unit : **list)
            if (unit && unit->CurrentCharacterState() != CharacterStateType::DEAD) return false;
    }
    return true;
}

void HudNoUnitsNotice::Update() {
    PhaseController* phase = world().Instance<PhaseController>();
    const bool show = phase && phase->CurrentGamePhase == GamePhaseType::IN_BATTLE && NeitherSideHasAUnit(world());
    // The text lookup and the switching run on a change, not every frame.
    if (show != showing_) Show(show);
    if (!showing_ || !surrenderGlow) return;
    // At 3.0 s of real time: 0.6 s into a pulse, turn 0.5, wave 0, alpha 0.25, the low point.
    const double turn = std::fmod(world().RealTime(), double(kPulseSeconds)) / double(kPulseSeconds);
    const float wave = 0.5f + 0.5f * float(std::cos(2.0 * std::numbers::pi * turn));  // 1 at the start of a pulse
    surrenderGlow->SetAlpha(kLeastGlow + (1.0f - kLeastGlow) * wave);
}

void HudNoUnitsNotice::Show(bool value) {
    showing_ = value;
    if (value && messageText) messageText->text = UIServices::Localized(kMessageKey);
    HudScene::SetShown(panel, value);
    HudScene::SetShown(surrenderGlow, value);
}
