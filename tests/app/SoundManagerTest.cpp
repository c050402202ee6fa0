/*
 * Checks how the sound manager turns the option switches into mixer levels, which tracks it lets
 * play, and how often one clip may start. The fixture puts the options and the sound manager into
 * one world; a test flips a switch and steps the world, since levels are brought up to date during
 * a step, not by the setter. The mixer's list of changes shows how often a level was written, not
 * just where it ended. Play calls check their switch at once, without a step.
 */
#include <gtest/gtest.h>

#include "app/OptionManager.h"
#include "app/SoundManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace {
struct SoundFixture : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    World world{0.05f};
    OptionManager* options = nullptr;
    SoundManager* sound = nullptr;

    void SetUp() override {
        Log::SetSink({});
        PreferenceStore::SetDefault(prefs);
    }
    void TearDown() override { PreferenceStore::SetDefault(nullptr); }
    // Kept out of SetUp so that a test can store preferences before the options are loaded. The
    // options come first, so they exist when the sound manager wakes.
    void Create() {
        GameObject* managers = world.CreateObject("Managers");
        options = managers->AddComponent<OptionManager>();
        sound = world.CreateObject("SoundManager", managers)->AddComponent<SoundManager>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    size_t ChangesOf(const std::string& parameter) const {
        size_t n = 0;
        for (const auto& c : sound->mixer->Changes())
            if (c.parameter == parameter) ++n;
        return n;
    }
};
}  // namespace

TEST_F(SoundFixture, VolumeMapsLinearlyToDecibelsAndIsClamped) {
    Create();
    // The volume is clamped to 0..1 and then mapped as (volume - 1) * 80 decibels: 0.5 gives -40,
    // -2 is taken as 0 and gives -80, and 3 is taken as 1 and gives 0.
    const std::pair<float, float> cases[] = {{0.0f, -80.0f}, {1.0f, 0.0f}, {0.5f, -40.0f}, {-2.0f, -80.0f}, {3.0f, 0.0f}};
    for (auto [volume, decibels] : cases) {
        sound->SetBGMVolume(volume);
        EXPECT_FLOAT_EQ(*sound->mixer->GetFloat("volume_bgm"), decibels) << volume;
        sound->SetEffectVolume(volume);
        EXPECT_FLOAT_EQ(*sound->mixer->GetFloat("volume_effect"), decibels) << volume;
    }
}

TEST_F(SoundFixture, LevelsFollowOnlyChangesOfTheSwitches) {
    Create();
    Steps(3);
    EXPECT_TRUE(sound->mixer->Changes().empty());  // switches on: the authored levels stay
    options->SetIsBGMOn(false);
    Steps(1);
    EXPECT_FLOAT_EQ(*sound->mixer->GetFloat("volume_bgm"), -80.0f);
    Steps(5);
    // Six steps have passed with the music off, yet there is one write: the level is set when the
    // switch changes, not on each frame.
    EXPECT_EQ(ChangesOf("volume_bgm"), 1u);
    options->SetIsBGMOn(true);
    Steps(3);
    EXPECT_FLOAT_EQ(*sound->mixer->GetFloat("volume_bgm"), 0.0f);
    EXPECT_EQ(ChangesOf("volume_bgm"), 2u);
    options->SetIsSoundOn(false);
    Steps(2);
    EXPECT_FLOAT_EQ(*sound->mixer->GetFloat("volume_effect"), -80.0f);
    EXPECT_EQ(ChangesOf("volume_effect"), 1u);
    // Still 2, so switching the effects off did not write the music level again.
    EXPECT_EQ(ChangesOf("volume_bgm"), 2u);
}

TEST_F(SoundFixture, MusicOffAtStartSilencesTheGroupOnTheFirstFrame) {
    prefs->SetInt("option_is_bgm_on", 0);
    Create();
    // Creation alone writes nothing; the stored switch takes effect with the first step.
    EXPECT_TRUE(sound->mixer->Changes().empty());
    Steps(1);
    EXPECT_FLOAT_EQ(*sound->mixer->GetFloat("volume_bgm"), -80.0f);
    EXPECT_FLOAT_EQ(*sound->mixer->GetFloat("volume_effect"), 0.0f);
    Steps(3);
    // The one change is the music level. The effects switch is on, so its level was never written.
    EXPECT_EQ(sound->mixer->Changes().size(), 1u);
}

TEST_F(SoundFixture, TracksFollowTheirSwitches) {
    prefs->SetInt("option_is_sound_on", 0);
    Create();
    Steps(1);
    sound->PlayBGMforMain();
    EXPECT_TRUE(sound->bgmMain->isPlaying());
    sound->PlayBGMforBattle();
    // Starting one track stops the one before it, so two pieces of music do not overlap.
    EXPECT_FALSE(sound->bgmMain->isPlaying());
    EXPECT_TRUE(sound->bgmBattle->isPlaying());
    sound->PlayAmbientBattle();  // sound effects off: no ambience, and the music was stopped
    EXPECT_FALSE(sound->bgmAmbient->isPlaying());
    EXPECT_FALSE(sound->bgmBattle->isPlaying());

    options->SetIsSoundOn(true);
    options->SetIsBGMOn(false);
    // With the music off the call starts nothing, while the ambience below follows the effects
    // switch and still plays.
    sound->PlayBGMforBattle();
    EXPECT_FALSE(sound->bgmBattle->isPlaying());
    sound->PlayAmbientBattle();
    EXPECT_TRUE(sound->bgmAmbient->isPlaying());
    EXPECT_EQ(sound->bgmAmbient->mixerGroup, "Effect");
    EXPECT_EQ(sound->bgmBattle->mixerGroup, "BGM");

    // StopBGM also reaches a source placed below the manager's object, not just the manager's own
    // named tracks.
    auto* extra = world.CreateObject("Jingle", sound->gameObject())->AddComponent<AudioSource>();
    extra->clip = AudioClip::Get("jingle");
    extra->loop = true;
    extra->Play();
    sound->StopBGM();
    EXPECT_FALSE(extra->isPlaying());
    EXPECT_FALSE(sound->bgmAmbient->isPlaying());
}

TEST_F(SoundFixture, OneStartOfAClipPerFifteenHundredths) {
    Create();
    AudioClip* sword = AudioClip::Get("sfx_sword");
    AudioClip* bow = AudioClip::Get("sfx_bow");
    Steps(1);
    EXPECT_TRUE(sound->CountAudioClipPlay(sword));
    EXPECT_FALSE(sound->CountAudioClipPlay(sword));
    EXPECT_TRUE(sound->CountAudioClipPlay(bow));  // every clip has its own record
    Steps(2);                                     // 0.1 s later
    // A refused start does not renew the wait. If it did, the next try, one step later, would be
    // refused too.
    EXPECT_FALSE(sound->CountAudioClipPlay(sword));
    Steps(1);  // 0.15 s after the first start
    // Asking by name uses the same record as asking by clip: this start makes the try two steps
    // later fail.
    EXPECT_TRUE(sound->CountAudioClipPlay("sfx_sword"));
    Steps(2);
    EXPECT_FALSE(sound->CountAudioClipPlay(sword));
    Steps(1);
    EXPECT_TRUE(sound->CountAudioClipPlay(sword));
    // No clip and an empty name are refused, so callers can pass on an unset sound. The cast picks
    // the pointer overload.
    EXPECT_FALSE(sound->CountAudioClipPlay(static_cast<const AudioClip*>(nullptr)));
    EXPECT_FALSE(sound->CountAudioClipPlay(std::string()));
}
