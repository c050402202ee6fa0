/*
 * Builds the portrait scene for units and checks the framing by numbers, without rendering a
 * picture. Each case uses a new World and StudioScene, so nothing carries over from one unit to
 * the next. The screen size is set before Build, and the model's bounds are then read back in
 * pixels of that 256 by 256 picture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Camera.h"
#include "tools/StudioScene.h"

namespace {
std::vector<std::string> UnitIds() {
    std::vector<std::string> ids;
    for (const std::string& rel : Resources::List("units")) ids.push_back(rel.substr(rel.find('/') + 1));
    return ids;
}

// Walks the object and all its descendants, parent first, because animators may sit on child parts
// as well as on the root.
void CollectAnimators(GameObject* object, std::vector<Animator*>& out) {
    if (auto* animator = object->GetComponent<Animator>()) out.push_back(animator);
    for (Transform* child : object->transform.children()) CollectAnimators(child->gameObject(), out);
}
}  // namespace

// Every unit of the content stands whole, centred and large in its portrait, posed in Idle.
TEST(StudioScene, EveryUnitIsFramedWholeAndLargeInItsIdlePose) {
    Log::SetSink({});
    const std::vector<std::string> ids = UnitIds();
    ASSERT_GE(ids.size(), 24u);
    for (const std::string& id : ids) {
        World world;
        world.screenSize = {256.0f, 256.0f};
        StudioScene scene;
        std::string error;
        ASSERT_TRUE(scene.Build(world, id, &error)) << error;
        EXPECT_EQ(Camera::main(world), scene.camera()) << id;
        const glm::vec4 r = scene.ModelOnPicture();
        // The margin is 7.68 pixels, so the bounds must lie between 7.68 and 248.32. The longer
        // side must also reach 140.8 pixels, which rules out a model that fits only because it is
        // tiny.
        const float margin = 256.0f * 0.03f;
        EXPECT_GE(r.x, margin) << id;
        EXPECT_GE(r.y, margin) << id;
        EXPECT_LE(r.z, 256.0f - margin) << id;
        EXPECT_LE(r.w, 256.0f - margin) << id;
        EXPECT_GE(std::max(r.z - r.x, r.w - r.y), 256.0f * 0.55f) << id;
        // Centred across; along the height the pedestal below may lift the model a little.
        EXPECT_NEAR((r.x + r.z) * 0.5f, 128.0f, 256.0f * 0.12f) << id;
        std::vector<Animator*> animators;
        CollectAnimators(scene.unit(), animators);
        // A unit without animators passes, as there is nothing to pose.
        for (Animator* animator : animators) EXPECT_EQ(animator->CurrentClip(), "Idle") << id;
        EXPECT_FALSE(scene.camp().empty()) << id;
    }
}

TEST(StudioScene, TheSameUnitIsFramedTheSameWayEveryTime) {
    Log::SetSink({});
    glm::vec3 first{0.0f};
    for (int run = 0; run < 2; ++run) {
        World world;
        world.screenSize = {256.0f, 256.0f};
        StudioScene scene;
        ASSERT_TRUE(scene.Build(world, "CharacterHumanCavalry", nullptr));
        const glm::vec3 at = scene.camera()->transform().position();
        // The first run only records the position; the second does the real comparison, and it is
        // exact, with no tolerance.
        if (run == 0) first = at;
        EXPECT_EQ(at, first);
    }
}

TEST(StudioScene, AnUnknownUnitIsRefusedByName) {
    Log::SetSink({});
    // The second id is a path that leaves the units folder and comes back into it, so ids must be
    // matched as names and not just joined to a folder.
    for (const char* id : {"CharacterNobody", "../units/CharacterHumanPeasant", ""}) {
        World world;
        StudioScene scene;
        std::string error;
        EXPECT_FALSE(scene.Build(world, id, &error)) << id;
        // The id has to appear in quotes, exactly as it was passed in.
        EXPECT_NE(error.find(std::string("\"") + id + "\""), std::string::npos) << error;
        EXPECT_EQ(scene.camera(), nullptr);
    }
}
