#pragma once
#include "platform/Component.h"

class Image;

// A white flash placed just above an opening popup: it fades out over fadeSeconds of game time and
// then destroys its own object.
class UIWhitecard : public Component {
public:
    Image* image = nullptr;
    float fadeSeconds = 0.25f;

    void Start() override;

private:
    Coroutine FadeAndDie();
};
