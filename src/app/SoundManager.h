#pragma once
#include <map>
#include <string>

#include "platform/Component.h"

class AudioClip;
class AudioMixer;
class AudioSource;

// Owns the audio mixer and the three background tracks, turns the music and effect groups down or
// up when the options change (checked every frame), and limits how often one clip may start.
// Application-wide manager: SoundManager::Instance(). Missing pieces are made when it is created:
// an AudioMixer with the default groups on its object, and the child tracks "BGM Main", "BGM Battle"
// (music group) and "BGM Ambient" (effects group, so it follows the sound-effects switch).
class SoundManager : public Component {
public:
    static constexpr float kClipRepeatSeconds = 0.15f;  // one start of a clip per this many seconds
    static constexpr const char* kMainClip = "bgm_main";
    static constexpr const char* kBattleClip = "bgm_battle";
    static constexpr const char* kAmbientClip = "amb_battle";

    static SoundManager* Instance();

    AudioMixer* mixer = nullptr;
    AudioSource* bgmMain = nullptr;
    AudioSource* bgmBattle = nullptr;
    AudioSource* bgmAmbient = nullptr;
    std::map<const AudioClip*, float> audioClipPlayrecords;  // clip -> timePassed at its last permitted start
    float timePassed = 0;                                    // seconds of frame time since creation
    bool previousBGM = true;
    bool previousSound = true;

    void Awake() override;
    void Update() override;

    // Mixer level "volume_bgm" / "volume_effect" = -80 + 80 x volume dB, volume clamped to 0..1.
    void SetBGMVolume(float volume);
    void SetEffectVolume(float volume);
    static float VolumeToDecibels(float volume);

    void PlayBGMforMain();     // stop all; outgame music when the music option is on
    void PlayBGMforBattle();   // stop all; battle music when the music option is on
    void PlayAmbientBattle();  // stop all; battle ambience when the sound-effects option is on
    void StopBGM();            // stops every audio source on this object and its children

    // Whether the clip may start now; a true answer records the start. Null or unknown: false.
    bool CountAudioClipPlay(const AudioClip* clipToPlay);
    bool CountAudioClipPlay(const std::string& clipName);

private:
    AudioSource* MakeTrack(const char* objectName, const char* clipName, const char* group);
    bool MusicOptionOn() const;
    bool SoundOptionOn() const;
    void FollowOptions();
};
