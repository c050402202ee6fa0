#pragma once
#include "platform/Component.h"

class Image;

// The loading indicator on the "Loading Canvas". The image is hidden when the view starts and shown
// 1 s (game time) later, so a loading canvas shown in a scene's first second shows no indicator.
class UIViewLoading : public Component {
public:
    static constexpr float kShowAfterSeconds = 1.0f;

    Image* loadingImage = nullptr;

    void Start() override;

private:
    Coroutine ShowLater();
};
