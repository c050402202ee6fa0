/*
 * Builds a small battle scene in code, so a test can set exact unit values without template files.
 * The constructor seeds the random generator and creates the world with its roster and phase
 * objects; Add then turns a Recipe into a unit. The usual order is to Add the units, call Ready
 * once so the roster is rebuilt and a first step has run, then StartBattle and step the world from
 * the test. All units share the one world, roster and phase.
 */
#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "match/CharacterListModel.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "units/CharacterAI.h"
#include "units/CharacterAnimation.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/CharacterWeapon.h"

// A scene with a roster and a phase, and units built in code (no navigation: they stand still).
struct UnitFixture {
    std::unique_ptr<World> world;
    // Plain pointers to components made inside world; the fixture never deletes them, and they are
    // of no use once world is reset.
    CharacterListModel* roster = nullptr;
    PhaseController* phase = nullptr;

    explicit UnitFixture(float step = 0.05f, uint64_t seed = 7) {
        // Seeded before anything is created, so random draws made during setup also repeat from
        // run to run.
        Random::InitState(seed);
        world = std::make_unique<World>(step);
        roster = world->CreateObject("CharacterListModel")->AddComponent<CharacterListModel>();
        phase = world->CreateObject("PhaseController")->AddComponent<PhaseController>();
    }

    // Defaults describe a plain unit on team 1 with no special traits, so a test names only the
    // fields it cares about.
    struct Recipe {
        int team = 1;
        glm::vec3 position{0.0f};
        int attack = 10;
        int hp = 100;
        int cost = 10;
        float range = 2.0f;
        float coolTime = 1.0f;
        float accuracy = 1.0f;
        CharacterSizeType size = CharacterSizeType::SMALL;
        bool healer = false, dash = false, explosive = false, suicidal = false, splash = false;
        int chargeAttack = 0;
        float selfHealRatio = 0.0f;
    };

    CharacterState* Add(const Recipe& s) {
        GameObject* o = world->CreateObject("Unit");
        // Kept inactive while components are added and filled in, so the unit is activated only
        // once it is complete and holds the recipe's values.
        o->SetActive(false);
        o->transform.SetPosition(s.position);
        auto* stat = o->AddComponent<CharacterStat>();
        stat->attack = s.attack;
        stat->maxHP = s.hp;
        stat->cost = s.cost;
        stat->range = s.range;
        stat->coolTime = s.coolTime;
        stat->accuracy = s.accuracy;
        stat->characterSizeType = s.size;
        stat->chargeAttack = s.chargeAttack;
        auto* state = o->AddComponent<CharacterState>();
        state->isHealerCharacter = s.healer;
        state->isDashCharacter = s.dash;
        state->isExplosive = s.explosive;
        state->isSuicidal = s.suicidal;
        state->selfHealRatio = s.selfHealRatio;
        auto* weapon = o->AddComponent<CharacterWeapon>();
        weapon->canHurtMultipleEnemies = s.splash;
        o->AddComponent<CharacterAnimation>();
        o->AddComponent<CharacterAI>();
        o->SetActive(true);
        // The team is set last, on an already active unit with all its components in place.
        state->SetTeam(s.team);
        return state;
    }

    // Rosters rebuilt and every unit through its first frame.
    void Ready() {
        // The refresh comes before the step, so the units' first frame runs against a roster
        // rebuilt after they were added.
        roster->RefreshList();
        world->Step();
    }
    // Only writes the phase field and does not step the world; the test must do that itself.
    void StartBattle() { phase->CurrentGamePhase = GamePhaseType::IN_BATTLE; }
};
