/*
 * Synthesises a clip from nothing but its name and the sample rate. The name's prefix chooses
 * between Music and Effect, words in it choose the recipe, and its hash seeds the noise and sets
 * the pitch of effects. Recipes create a mono float Signal and add tones, noise or chords on top
 * of each other; Generate then clamps the sum and writes it to both stereo channels.
 */
#include "platform/desktop/ToneGenerator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTwoPi = 6.28318531f;

// FNV-1a over the bytes. Reading them as unsigned char gives the same hash whether or not plain
// char is signed.
uint32_t Hash(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// A case-sensitive search anywhere in the name, not for whole words: "bow" is also found in
// "crossbow".
bool Has(const std::string& name, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (name.find(w) != std::string::npos) return true;
    return false;
}

// A mono signal under construction, seconds long.
struct Signal {
    int rate;
    std::vector<float> samples;
    uint32_t noiseState;
    Signal(int r, float seconds, uint32_t seed) : rate(r), samples(size_t(float(r) * seconds), 0.0f), noiseState(seed | 1u) {}
    float Time(size_t i) const { return float(i) / float(rate); }
    float Noise() {
        // A linear congruential step that wraps at 32 bits. The low bits of such a generator
        // repeat quickly, so the upper 24 are used: 0 to 2^24 - 1, divided by 2^23, less 1, gives
        // -1 up to just below 1.
        noiseState = noiseState * 1664525u + 1013904223u;
        return float(noiseState >> 8) / float(1u << 23) - 1.0f;
    }
};

// The envelope rises linearly over attack seconds while an exponential falls from the start, down
// to about 37% after decay seconds. slide bends the pitch evenly: 420 Hz with -0.45 ends near 231
// Hz. Whatever would run past the signal's end is cut off.
void AddTone(Signal& s, float start, float length, float hz, float gain, float attack, float decay, float slide = 0.0f) {
    const size_t first = size_t(start * float(s.rate));
    const size_t count = size_t(length * float(s.rate));
    float phase = 0;
    for (size_t k = 0; k < count && first + k < s.samples.size(); ++k) {
        const float t = float(k) / float(s.rate);
        const float envelope = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / std::max(decay, 1e-4f));
        // The phase is summed step by step because the frequency changes; computing it from t
        // alone would bend the pitch too far.
        phase += kTwoPi * hz * (1.0f + slide * t / length) / float(s.rate);
        s.samples[first + k] += gain * envelope * std::sin(phase);
    }
}

// Noise through a one-pole low-pass; brightness 0..1.
void AddNoise(Signal& s, float start, float length, float gain, float brightness, float attack, float decay) {
    const size_t first = size_t(start * float(s.rate));
    const size_t count = size_t(length * float(s.rate));
    float low = 0;
    for (size_t k = 0; k < count && first + k < s.samples.size(); ++k) {
        const float t = float(k) / float(s.rate);
        const float envelope = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / std::max(decay, 1e-4f));
        // Each sample moves this share of the way to the new noise value: 1 keeps the raw noise,
        // small values leave a dull rumble.
        low += brightness * (s.Noise() - low);
        s.samples[first + k] += gain * envelope * low;
    }
}

// Soft chords that fade in and out, so the loop joins without a click.
void MakePad(Signal& s, const std::vector<std::vector<float>>& chords, float gain) {
    // The chords share the signal equally: four in 12 seconds get 3 seconds each.
    const float chordSeconds = float(s.samples.size()) / float(s.rate) / float(chords.size());
    for (size_t c = 0; c < chords.size(); ++c)
        for (float hz : chords[c]) {
            const size_t first = size_t(float(c) * chordSeconds * float(s.rate));
            const size_t count = size_t(chordSeconds * float(s.rate));
            for (size_t k = 0; k < count && first + k < s.samples.size(); ++k) {
                const float u = float(k) / float(count);
                // Half a sine wave: silent at both ends of a chord, which hides the change of
                // notes as well as the loop's seam.
                const float envelope = std::sin(3.14159265f * u);
                const float t = s.Time(first + k);
                s.samples[first + k] += gain * envelope * (std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * hz * 2.0f * t));
            }
        }
}

void FadeEnds(Signal& s, float seconds) {
    // At most half the samples, so the two ramps never overlap.
    const size_t n = std::min(s.samples.size() / 2, size_t(seconds * float(s.rate)));
    for (size_t k = 0; k < n; ++k) {
        const float g = float(k) / float(n);
        s.samples[k] *= g;
        s.samples[s.samples.size() - 1 - k] *= g;
    }
}

// The first group that matches wins, so the order matters: "throw_axe" sounds like a throw, not a
// blade. A name without a known word gets the short blip at the end.
Signal Effect(const std::string& name, int rate) {
    const uint32_t h = Hash(name);
    const float pitch = 0.8f + float(h % 1000) / 2500.0f;  // 0.8 .. 1.2
    if (Has(name, {"explosion", "catapult", "rifle", "boom", "ballista"})) {
        Signal s(rate, 0.45f, h);
        AddNoise(s, 0, 0.45f, 0.5f, 0.25f, 0.002f, 0.12f);
        AddTone(s, 0, 0.4f, 70.0f * pitch, 0.35f, 0.002f, 0.12f, -0.5f);
        return s;
    }
    if (Has(name, {"bow", "throw", "javelin"})) {
        Signal s(rate, 0.25f, h);
        AddTone(s, 0, 0.25f, 420.0f * pitch, 0.22f, 0.001f, 0.06f, -0.45f);
        AddNoise(s, 0, 0.12f, 0.12f, 0.6f, 0.001f, 0.03f);
        return s;
    }
    if (Has(name, {"magic", "heal", "holy", "spirit"})) {
        Signal s(rate, 0.5f, h);
        for (int i = 0; i < 3; ++i)
            AddTone(s, 0.04f * float(i), 0.42f, 660.0f * pitch * (1.0f + 0.25f * float(i)), 0.09f, 0.03f, 0.14f, 0.15f);
        return s;
    }
    if (Has(name, {"sword", "dagger", "axe", "spear", "claw", "club", "slash", "hit"})) {
        Signal s(rate, 0.18f, h);
        AddNoise(s, 0, 0.18f, 0.35f, 0.45f + 0.3f * (pitch - 0.8f), 0.004f, 0.04f);
        AddTone(s, 0.01f, 0.12f, 180.0f * pitch, 0.12f, 0.002f, 0.03f, -0.3f);
        return s;
    }
    Signal s(rate, 0.1f, h);
    AddTone(s, 0, 0.1f, 880.0f * pitch, 0.16f, 0.003f, 0.03f);
    return s;
}

Signal Music(const std::string& name, int rate) {
    if (name.rfind("amb_", 0) == 0) {
        Signal s(rate, 8.0f, Hash(name));
        // The huge decay keeps the noise level after its one-second rise. It would stop abruptly
        // at the end, hence the fade before looping.
        AddNoise(s, 0, 8.0f, 0.05f, 0.03f, 1.0f, 1e6f);
        FadeEnds(s, 0.5f);
        return s;
    }
    if (Has(name, {"battle"})) {
        Signal s(rate, 8.0f, Hash(name));
        MakePad(s, {{110.0f, 164.8f}, {98.0f, 146.8f}, {87.3f, 130.8f}, {98.0f, 146.8f}}, 0.035f);
        // Sixteen beats, half a second apart, fill the 8 seconds; the last ends at 7.8 s, before
        // the loop starts over.
        for (int beat = 0; beat < 16; ++beat) AddTone(s, 0.5f * float(beat), 0.3f, 55.0f, 0.12f, 0.004f, 0.09f, -0.3f);
        return s;
    }
    Signal s(rate, 12.0f, Hash(name));
    MakePad(s, {{261.6f, 329.6f, 392.0f}, {220.0f, 261.6f, 329.6f}, {174.6f, 220.0f, 261.6f}, {196.0f, 246.9f, 293.7f}}, 0.025f);
    return s;
}
}  // namespace

bool ToneGenerator::IsMusic(const std::string& clipName) { return clipName.rfind("bgm_", 0) == 0 || clipName.rfind("amb_", 0) == 0; }

std::vector<int16_t> ToneGenerator::Generate(const std::string& clipName, int sampleRate) {
    Signal s = IsMusic(clipName) ? Music(clipName, sampleRate) : Effect(clipName, sampleRate);
    std::vector<int16_t> stereo(s.samples.size() * 2);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        // Layers add up and may pass 1, and converting an out-of-range float to int16_t is
        // undefined, so the clamp comes first. 0.5 becomes 16000.
        const int16_t v = int16_t(std::clamp(s.samples[i], -1.0f, 1.0f) * 32000.0f);
        stereo[2 * i] = v;
        stereo[2 * i + 1] = v;
    }
    return stereo;
}
