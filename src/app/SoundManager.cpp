/*
 * Builds the mixer and the looping tracks once in Awake, then on every Update compares the option
 * switches with their previous values and moves a mixer level when one has changed. The Play
 * methods stop every source before they read the same switches, so a track asked for while its
 * switch is off does not start. The frame time summed in Update is the clock against which
 * CountAudioClipPlay measures repeats.
 */
#include "app/SoundManager.h"

#include <algorithm>
#include <vector>

#include "app/OptionManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

SoundManager* SoundManager::Instance() { return World::Current().Instance<SoundManager>(); }

void SoundManager::Awake() {
    // References that are already set are kept. The default groups are added only to a mixer made
    // here; one found on the object is used as it is.
    if (!mixer) mixer = gameObject()->GetComponent<AudioMixer>();
    if (!mixer) {
        mixer = gameObject()->AddComponent<AudioMixer>();
        mixer->AddDefaultGroups();
    }
    if (!bgmMain) bgmMain = MakeTrack("BGM Main", kMainClip, AudioMixer::kMusicGroup);
    if (!bgmBattle) bgmBattle = MakeTrack("BGM Battle", kBattleClip, AudioMixer::kMusicGroup);
    if (!bgmAmbient) bgmAmbient = MakeTrack("BGM Ambient", kAmbientClip, AudioMixer::kEffectGroup);
}

AudioSource* SoundManager::MakeTrack(const char* objectName, const char* clipName, const char* group) {
    // The track's object is a child of this one, which is how StopBGM finds it later.
    GameObject* object = world().CreateObject(objectName, gameObject());
    auto* track = object->AddComponent<AudioSource>();
    track->clip = AudioClip::Get(clipName);
    track->loop = true;
    track->mixerGroup = group;
    return track;
}

bool SoundManager::MusicOptionOn() const {
    // Without an option manager the switch counts as on, so music is not held back.
    OptionManager* options = OptionManager::Instance();
    return !options || options->IsBGMOn();
}

bool SoundManager::SoundOptionOn() const {
    OptionManager* options = OptionManager::Instance();
    return !options || options->IsSoundOn();
}

void SoundManager::Update() {
    FollowOptions();
    timePassed += world().DeltaTime();
}

// Only a change of a switch sets a level; both previous values start true, so a switch that is off
// at start silences its group on the first frame.
void SoundManager::FollowOptions() {
    bool music = MusicOptionOn();
    if (previousBGM && !music) SetBGMVolume(0.0f);
    if (!previousBGM && music) SetBGMVolume(1.0f);
    previousBGM = music;

    bool sound = SoundOptionOn();
    if (previousSound && !sound) SetEffectVolume(0.0f);
    if (!previousSound && sound) SetEffectVolume(1.0f);
    previousSound = sound;
}

// Linear in decibels: 0 gives -80, 0.5 gives -40 and 1 gives 0 dB. Values outside 0..1 are clamped
// first, so the level never rises above 0 dB.
float SoundManager::VolumeToDecibels(float volume) { return -80.0f + 80.0f * std::clamp(volume, 0.0f, 1.0f); }

void SoundManager::SetBGMVolume(float volume) {
    if (mixer) mixer->SetFloat(AudioMixer::kMusicVolume, VolumeToDecibels(volume));
}

void SoundManager::SetEffectVolume(float volume) {
    if (mixer) mixer->SetFloat(AudioMixer::kEffectVolume, VolumeToDecibels(volume));
}

void SoundManager::PlayBGMforMain() {
    // Stopping comes before the option check, so a request with the music option off still ends
    // whatever was playing.
    StopBGM();
    if (MusicOptionOn() && bgmMain) bgmMain->Play();
}

void SoundManager::PlayBGMforBattle() {
    StopBGM();
    if (MusicOptionOn() && bgmBattle) bgmBattle->Play();
}

void SoundManager::PlayAmbientBattle() {
    StopBGM();
    if (SoundOptionOn() && bgmAmbient) bgmAmbient->Play();
}

void SoundManager::StopBGM() {
    std::vector<AudioSource*> sources;
    // Reaches all sources below this object, ambience included, so starting any one background
    // track ends the others.
    gameObject()->GetComponentsInChildren<AudioSource>(sources);
    for (AudioSource* source : sources) source->Stop();
}

bool SoundManager::CountAudioClipPlay(const AudioClip* clipToPlay) {
    if (!clipToPlay) return false;
    auto record = audioClipPlayrecords.find(clipToPlay);
    // The clock sums float frame times: allow for their rounding so that a start exactly 0.15 s
    // after the last one is let through.
    constexpr float kRounding = 1e-5f;
    // With a last start at 2.00, a request at 2.10 is refused and one at 2.15 is let through. A
    // refusal leaves the record at 2.00, so repeated requests do not prolong the wait.
    if (record != audioClipPlayrecords.end() && timePassed - record->second < kClipRepeatSeconds - kRounding) return false;
    audioClipPlayrecords[clipToPlay] = timePassed;
    return true;
}

bool SoundManager::CountAudioClipPlay(const std::string& clipName) {
    if (clipName.empty()) return false;
    return CountAudioClipPlay(AudioClip::Get(clipName));
}
