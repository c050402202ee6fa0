/*
 * Turns play, stop and level events into SDL_mixer channels. Chunks are built on first use, cached
 * by clip name and shared by the sources that play them. playing_ remembers which channel a
 * source's main sound got; since SDL_mixer gives finished channels to later sounds, an entry
 * counts only while its channel still plays the same chunk. One-shots are started and then left
 * alone.
 */
#include "platform/desktop/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/desktop/ToneGenerator.h"

namespace {
// On a machine without a sound card the ALSA library writes its own lines ("ALSA lib
// confmisc.c:...") to stderr while SDL looks for a device; the game says itself, in one line, that
// it runs without sound. Its messages are dropped through the library's error handler, set on the
// library SDL loads (libasound.so.2) when it is installed.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library) return;  // kept loaded: the library keeps the handler
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        // Without this symbol the library's own handler stays in place and its messages still
        // appear.
        if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
    });
}

int MixVolume(const AudioSource& source) {
    // SDL_mixer volumes run from 0 to 128: an effective volume of 0.5 gives 0.5 * 0.6 * 128 =
    // 38.4, so 38. The clamp catches gains that would leave that range.
    return std::clamp(int(std::lround(source.EffectiveVolume() * SdlAudioBackend::kMasterVolume * float(MIX_MAX_VOLUME))), 0,
                      MIX_MAX_VOLUME);
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = std::string("no audio device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Made sounds reach the mixer unconverted, and ChunkFor counts four bytes per frame, so the
    // device must really run 16-bit stereo. The rate may differ from the one asked for, so it is
    // read back.
    if (Mix_QuerySpec(&frequency, &format, &channels) && format == AUDIO_S16SYS && channels == 2) {
        backend->sampleRate_ = frequency;
    } else {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (error) *error = "the audio device offers no 16-bit stereo output";
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Channels stop before their chunks are freed, and chunks are freed before the mixer closes.
    // The samples in generated_ outlive this body, as members are destroyed after it.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClip& clip) {
    auto found = chunks_.find(clip.name());
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    if (auto path = Resources::PathOf("sounds/" + clip.name())) {
        chunk = Mix_LoadWAV(path->c_str());
        if (!chunk) Log::Warning("SdlAudioBackend: cannot read " + *path + " (" + Mix_GetError() + "); a made sound is used");
    }
    if (!chunk) {
        // The chunk points into these samples without copying them. Growing generated_ moves the
        // inner vectors but keeps their buffers, so earlier chunks stay valid.
        generated_.push_back(ToneGenerator::Generate(clip.name(), sampleRate_));
        auto& samples = generated_.back();
        chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()), Uint32(samples.size() * sizeof(int16_t)));
    }
    // Four bytes make one stereo frame: 176400 bytes at 44100 Hz are one second. A length that is
    // already set is kept.
    if (chunk && clip.length <= 0.0f) AudioClip::Register(clip.name(), float(chunk->alen) / float(sampleRate_ * 4));
    // A null result is cached too, so a clip that failed is not tried again.
    chunks_[clip.name()] = chunk;
    return chunk;
}

bool SdlAudioBackend::StillPlays(int channel, const Mix_Chunk* chunk) const {
    return channel >= 0 && Mix_Playing(channel) && Mix_GetChunk(channel) == chunk;
}

void SdlAudioBackend::OnPlay(const AudioSource& source, const AudioClip& clip, bool oneShot) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    // A source has one tracked sound at a time, so a new start ends the previous one. One-shots
    // may overlap it, are not looped and get no entry, so later stops and level changes do not
    // reach them.
    if (!oneShot) OnStop(source);
    const int channel = Mix_PlayChannel(-1, chunk, source.loop && !oneShot ? -1 : 0);
    if (channel < 0) return;  // every channel is busy: this start is dropped
    Mix_Volume(channel, MixVolume(source));
    if (!oneShot) playing_[&source] = {channel, chunk};
}

void SdlAudioBackend::OnStop(const AudioSource& source) {
    auto it = playing_.find(&source);
    if (it == playing_.end()) return;
    if (StillPlays(it->second.channel, it->second.chunk)) Mix_HaltChannel(it->second.channel);
    playing_.erase(it);
}

// playing_ is keyed by the source's address and OnLevelChanged dereferences it, so the entry must
// go before the source does.
void SdlAudioBackend::OnSourceGone(const AudioSource& source) { OnStop(source); }

// The arguments are ignored: each tracked volume is worked out afresh from its source, and entries
// whose sound has ended are dropped on the way.
void SdlAudioBackend::OnLevelChanged(const AudioMixer&, const std::string&, float) {
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (!StillPlays(it->second.channel, it->second.chunk)) {
            it = playing_.erase(it);
            continue;
        }
        Mix_Volume(it->second.channel, MixVolume(*it->first));
        ++it;
    }
}

int SdlAudioBackend::PlayingChannels() const { return Mix_Playing(-1); }
