#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/Component.h"

// A short visual effect (a puff, a flash, a burst) shown for an authored time after Play.
// The renderer reads the fields; the game asks IsPlaying. Times are game seconds.
class ParticleEffect : public Component {
public:
    float duration = 1.0f;  // seconds of game time one play lasts
    glm::vec3 color{1.0f};
    float size = 1.0f;             // world units
    std::string shape = "sphere";  // "sphere", "box", "cone", "cylinder"

    ParticleEffect() { receivesUpdates_ = false; }

    // Starts a play; does nothing while one is running.
    void Play();
    void Stop();
    bool IsPlaying() const;
    float Progress() const;  // 0..1 through the current play, 0 when not playing
    int playCount() const { return playCount_; }

private:
    bool started_ = false;
    double startTime_ = 0;
    int playCount_ = 0;
};
