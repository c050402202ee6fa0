#pragma once
#include <string>

// A sound by name. Clips are shared for the whole run: one clip per name, never freed, so a pointer
// identifies the clip. The desktop back-end maps the name to its sound file.
class AudioClip {
public:
    // The clip of that name, made on first use (length unknown: 0).
    static AudioClip* Get(const std::string& name);
    // The clip of that name with its length in seconds (sets the length of an existing clip).
    static AudioClip* Register(const std::string& name, float lengthSeconds);

    const std::string& name() const { return name_; }
    // Seconds of one pass; 0 when unknown, in which case a single play ends on the next frame.
    float length = 0;

    explicit AudioClip(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};
