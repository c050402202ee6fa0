#pragma once
#include <string>

class AudioClip;
class AudioMixer;
class AudioSource;

// What actually makes the sound. Sources and mixers tell the installed back-end what starts, stops
// and how loud each group is; the silent back-end (the default) only records it. Called on the
// main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void OnPlay(const AudioSource& source, const AudioClip& clip, bool oneShot) {}
    virtual void OnStop(const AudioSource& source) {}
    virtual void OnSourceGone(const AudioSource& source) {}  // the source is being destroyed
    virtual void OnLevelChanged(const AudioMixer& mixer, const std::string& parameter, float decibels) {}

    // The installed back-end, the shared silent one when none is installed.
    static AudioBackend& Current();
    // Installs a back-end that outlives its use; null goes back to the silent one.
    static void Install(AudioBackend* backend);
};
