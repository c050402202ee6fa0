#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Stand-in sounds made from a clip's name when the content has no sound file for it: quiet
// looping pads for music ("bgm_..."), soft noise for ambience ("amb_..."), and short effects whose
// kind follows the name (blades swish, bows twang, guns and explosions boom, magic shimmers, the
// rest blip; the pitch is picked from the name). Interleaved 16-bit stereo; the same name always
// gives the same sound.
class ToneGenerator {
public:
    static std::vector<int16_t> Generate(const std::string& clipName, int sampleRate);
    static bool IsMusic(const std::string& clipName);  // made to loop
};
