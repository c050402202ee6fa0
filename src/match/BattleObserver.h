#pragma once
#include "data/CampaignType.h"
#include "match/BattleTypes.h"
#include "match/PlacementResult.h"

class AudioClip;
class CharacterState;
class World;

// What the battle tells the screen, the sound and the rest of the game. The battle core calls
// these; the HUD, camera, sound and ads implement them. Every method has a do-nothing default.
class BattleObserver {
public:
    virtual ~BattleObserver() = default;

    // A placement by the player (or the sandbox's second army) was refused.
    virtual void OnPlacementRefused(int boardNumber, PlacementResult why) {}
    virtual void OnUnitPlaced(CharacterState& unit) {}
    virtual void OnPhaseChanged(GamePhaseType phase) {}
    virtual void OnUnitDied(CharacterState& unit) {}
    // The result is decided (after the end, or at once on a surrender).
    virtual void OnBattleEnded(BattleResultType team1Result) {}
    // The battlefield is loaded; the camera may fit itself to it.
    virtual void OnMapReady(World& world) {}
    // A campaign allows only its own camp's units.
    virtual void OnCampLocked(CampaignType type) {}
    // A unit is about to play its attack sound; false holds it back (too many of the same at once).
    virtual bool AllowAttackSound(const AudioClip& clip) { return true; }
};
