#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/ui/Color.h"

// A picture (by resource name, "" for a plain rectangle) tinted by a colour whose alpha fades it.
// The image is drawn while the component is enabled.
class Image : public Component {
public:
    std::string sprite;
    Color color = Colors::kWhite;
    bool preserveAspect = false;

    Image() { receivesUpdates_ = false; }
    explicit Image(std::string spriteName, Color tint = Colors::kWhite) : sprite(std::move(spriteName)), color(tint) {
        receivesUpdates_ = false;
    }

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
};
