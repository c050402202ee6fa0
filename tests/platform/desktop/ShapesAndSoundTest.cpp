/*
 * Checks desktop pieces without opening a window: generated shape meshes, made sounds, the key
 * mapping and playback through SDL. The first three only inspect returned values. The last
 * installs an audio backend for the whole process and drives it with a source and a mixer in a
 * small world, so it has to uninstall the backend again at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/ShapeMeshes.h"
#include "platform/desktop/ToneGenerator.h"

TEST(ShapeMesh, EveryShapeFitsTheUnitCubeAndWindsOutward) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Cone}) {
        SCOPED_TRACE(int(shape));
        const ShapeMesh mesh = ShapeMesh::Of(shape);
        ASSERT_FALSE(mesh.indices.empty());
        // The bounds start inside out, so the first vertex sets both of them.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        // Within the cube, touching it up to the facets of the round shapes.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(lo[axis], -0.5f - 1e-5f);
            EXPECT_LE(hi[axis], 0.5f + 1e-5f);
            // The tolerance is for round shapes with no corner exactly on an axis: a ring of
            // radius 0.5 whose nearest corners lie 15 degrees off the axis spans about 0.966 along
            // it, which still passes.
            EXPECT_NEAR(hi[axis] - lo[axis], 1.0f, 0.05f);
        }
        // The shapes are convex around the origin: every face's winding normal points away from it.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                            c = mesh.vertices[mesh.indices[i + 2]].position;
            // The cross product follows the order of the corners, so swapping two of them would
            // turn it round. Its dot product with the triangle's centre, taken from the origin, is
            // positive only when the face looks outward.
            const glm::vec3 facing = glm::cross(b - a, c - a);
            // A triangle without area has no direction; its dot product would be about zero and
            // fail the strict check below.
            if (glm::length(facing) < 1e-7f) continue;  // the sphere's poles
            ASSERT_GT(glm::dot(facing, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(ToneGenerator, MadeSoundsAreRepeatableQuietAndOfTheirKind) {
    const auto sword = ToneGenerator::Generate("sfx_sword", 44100);
    EXPECT_EQ(sword, ToneGenerator::Generate("sfx_sword", 44100));
    EXPECT_NE(sword, ToneGenerator::Generate("sfx_axe", 44100));
    const auto music = ToneGenerator::Generate("bgm_main", 44100);
    EXPECT_TRUE(ToneGenerator::IsMusic("bgm_main"));
    EXPECT_TRUE(ToneGenerator::IsMusic("amb_battle"));
    EXPECT_FALSE(ToneGenerator::IsMusic("sfx_bow"));
    EXPECT_GT(music.size(), sword.size() * 20);  // music lasts seconds, an effect a fraction of one
    for (const auto* samples : {&sword, &music}) {
        int peak = 0;
        for (int16_t s : *samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 500);    // audible
        EXPECT_LT(peak, 24000);  // and quiet
        EXPECT_EQ(samples->size() % 2, 0u);
    }
    // A loop starts and ends in silence, so it joins without a click.
    EXPECT_LT(std::abs(int(music.front())), 50);
    EXPECT_LT(std::abs(int(music.back())), 50);
}

TEST(DesktopInput, KeysOfTheGame) {
    EXPECT_EQ(DesktopInput::KeyOf(SDLK_ESCAPE), KeyCode::Escape);
    // The system's Back key counts as Escape, so both act alike in the game.
    EXPECT_EQ(DesktopInput::KeyOf(SDLK_AC_BACK), KeyCode::Escape);
    EXPECT_EQ(DesktopInput::KeyOf(SDLK_w), KeyCode::W);
    EXPECT_EQ(DesktopInput::KeyOf(SDLK_KP_PLUS), KeyCode::Plus);
    // A key without a mapping gives no value at all, so it can't pass for some other key.
    EXPECT_EQ(DesktopInput::KeyOf(SDLK_F5), std::nullopt);
}

TEST(SdlAudioBackend, SourcesPlayStopAndFollowTheMixer) {
    // SDL's dummy driver needs no sound card. It has to be chosen before the backend opens, and a
    // driver already set in the environment is respected.
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetSink({});
    std::string why;
    auto backend = SdlAudioBackend::Open(&why);
    if (!backend) GTEST_SKIP() << why;
    // Only a raw pointer is handed over, so the backend must outlive its installation. It is
    // uninstalled at the end, after the world and its sources are gone.
    AudioBackend::Install(backend.get());
    {
        World world(0.05f);
        GameObject* o = world.CreateObject("Sound");
        auto* mixer = o->AddComponent<AudioMixer>();
        mixer->AddDefaultGroups();
        auto* music = o->AddComponent<AudioSource>();
        music->clip = AudioClip::Get("bgm_test_loop");
        music->loop = true;
        music->mixerGroup = AudioMixer::kMusicGroup;
        world.Step();
        music->Play();
        EXPECT_EQ(backend->PlayingChannels(), 1);
        EXPECT_GT(AudioClip::Get("bgm_test_loop")->length, 1.0f);  // the made sound's length is known now
        mixer->SetFloat(AudioMixer::kMusicVolume, -80.0f);
        EXPECT_EQ(backend->PlayingChannels(), 1);  // silenced, still playing
        music->Stop();
        EXPECT_EQ(backend->PlayingChannels(), 0);
        // Started again so that the count falls to zero through the destruction below and not
        // through the earlier Stop.
        music->Play();
        world.DestroyImmediate(o);
        EXPECT_EQ(backend->PlayingChannels(), 0);  // a destroyed source stops
    }
    AudioBackend::Install(nullptr);
}
