/*
 * Checks audio playback without sound: sources in a test world play registered clips, the world is
 * stepped by hand, and the shared silent backend records starts and mixer levels for the tests to
 * read.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"

namespace {
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink({});
        // The backend is shared by the tests, so starts left by an earlier one would upset the
        // counts and indexes.
        SilentAudioBackend::Shared().Clear();
    }
    // One step is 0.1 seconds, so a clip of 0.5 seconds lasts five steps.
    World world{0.1f};
};
}  // namespace

TEST_F(AudioTest, SinglePlayEndsAfterTheClipLengthLoopKeepsGoing) {
    auto* once = world.CreateObject("once")->AddComponent<AudioSource>();
    once->clip = AudioClip::Register("test_sfx_half_second", 0.5f);
    once->mixerGroup = AudioMixer::kEffectGroup;
    auto* looped = world.CreateObject("looped")->AddComponent<AudioSource>();
    looped->clip = AudioClip::Register("test_bgm_loop", 2.0f);
    looped->loop = true;
    world.Step();
    once->Play();
    looped->Play();
    EXPECT_TRUE(once->isPlaying());
    world.timeScale = 0.0f;  // sound runs on real time
    // Four steps make 0.4 of the 0.5 seconds, so the sound still plays; the fifth ends it.
    for (int i = 0; i < 4; ++i) world.Step();
    EXPECT_TRUE(once->isPlaying());
    world.Step();
    EXPECT_FALSE(once->isPlaying());
    // Thirty more steps take the total to 3.5 seconds, well past the looped clip's 2.
    for (int i = 0; i < 30; ++i) world.Step();
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());

    const auto& starts = SilentAudioBackend::Shared().Starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clip, "test_sfx_half_second");
    EXPECT_EQ(starts[0].group, "Effect");
    EXPECT_EQ(starts[0].object, "once");
}

TEST_F(AudioTest, InactiveOrClipLessSourcesDoNotPlayAndDeactivationStops) {
    GameObject* o = world.CreateObject("source");
    auto* source = o->AddComponent<AudioSource>();
    source->Play();  // no clip
    EXPECT_FALSE(source->isPlaying());
    source->clip = AudioClip::Get("test_sfx_unknown_length");
    o->SetActive(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    o->SetActive(true);
    // Looping rules out the clip's end as the reason for stopping, which leaves the deactivation
    // below.
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // The two refused Play calls leave no start behind.
    EXPECT_EQ(SilentAudioBackend::Shared().CountStarts("test_sfx_unknown_length"), 1);
}

TEST_F(AudioTest, MixerLevelsAreDecibelsPerExposedParameter) {
    auto* mixer = world.CreateObject("mixer")->AddComponent<AudioMixer>();
    mixer->AddDefaultGroups();
    EXPECT_EQ(AudioMixer::Of(world), mixer);
    EXPECT_EQ(mixer->GetFloat("volume_bgm"), 0.0f);
    EXPECT_EQ(mixer->GetFloat("volume_effect"), 0.0f);
    EXPECT_FALSE(mixer->GetFloat("volume_voice"));
    EXPECT_TRUE(mixer->SetFloat("volume_bgm", -80.0f));
    EXPECT_FALSE(mixer->SetFloat("volume_voice", -3.0f));
    // By the decibel formula -80 would give 0.0001; the mixer treats it as full silence, exactly
    // 0.
    EXPECT_EQ(mixer->GroupGain("BGM"), 0.0f);
    EXPECT_NEAR(mixer->GroupGain("Effect"), 1.0f, 1e-6);
    mixer->SetFloat("volume_effect", -20.0f);
    // 10^(-20 / 20) = 0.1.
    EXPECT_NEAR(mixer->GroupGain("Effect"), 0.1f, 1e-6);
    // One entry for each accepted change; the refused volume_voice leaves none.
    ASSERT_EQ(mixer->Changes().size(), 2u);
    EXPECT_EQ(mixer->Changes()[0].parameter, "volume_bgm");
    EXPECT_EQ(SilentAudioBackend::Shared().Levels().at("volume_effect"), -20.0f);

    auto* source = world.CreateObject("music")->AddComponent<AudioSource>();
    source->mixerGroup = "Effect";
    source->volume = 0.5f;
    // The source's volume times its group's gain: 0.5 * 0.1.
    EXPECT_NEAR(source->EffectiveVolume(), 0.05f, 1e-6);
}
