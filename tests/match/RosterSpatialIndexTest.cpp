/*
 * Checks the spatial index against a brute-force walk: 300 units go on a coarse lattice, the index
 * is built from them, and 400 random queries compare its two lookups with the walk's answers.
 * Results are compared as pointers, so ties must fall to the same unit too.
 */
#include <gtest/gtest.h>

#include "match/RosterSpatialIndex.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "units/CharacterState.h"

// The grid must choose exactly the unit a walk over the roster chooses, for every searcher.
TEST(RosterSpatialIndex, AgreesWithTheRosterWalk) {
    World world;
    Random::InitState(3);
    std::vector<CharacterState*> list;
    for (int i = 0; i < 300; ++i) {
        GameObject* o = world.CreateObject("u");
        // Clusters and exact duplicates so that ties happen.
        float x = float(Random::Range(-20, 20)) * (i % 3 == 0 ? 1.0f : 0.5f);
        float z = float(Random::Range(-30, 30)) * 0.5f;
        o->transform.SetPosition({x, 0, z});
        list.push_back(o->AddComponent<CharacterState>());
    }
    for (int i = 0; i < 300; i += 7) list[size_t(i)]->currentCharacterState = CharacterStateType::DEAD;
    RosterSpatialIndex index;
    index.Build(list);
    auto skip = [](const CharacterState* u) { return u->IsDown(); };
    for (int q = 0; q < 400; ++q) {
        glm::vec3 at(Random::Range(-40.0f, 40.0f), 0, Random::Range(-40.0f, 40.0f));
        float range = Random::Range(0.5f, 18.0f);
        CharacterState* first = nullptr;
        CharacterState* nearest = nullptr;
        float best = 0;
        for (CharacterState* u : list) {
            if (skip(u)) continue;
            float d = glm::distance(at, u->transform().position());
            // First means lowest position in the list, not closest, and a unit exactly at the
            // range is outside it.
            if (!first && d < range) first = u;
            // The strict comparison leaves a tie with the earlier unit.
            if (!nearest || d < best) {
                nearest = u;
                best = d;
            }
        }
        EXPECT_EQ(index.FirstInRange(at, range, skip), first) << q;
        EXPECT_EQ(index.Nearest(at, skip), nearest) << q;
    }
    std::vector<CharacterState*> none;
    // Reusing the filled index shows that Build drops the previous units.
    index.Build(none);
    EXPECT_EQ(index.Nearest({0, 0, 0}, skip), nullptr);
}
