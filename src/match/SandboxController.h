#pragma once
#include "platform/Component.h"

// Sets up a sandbox battle: a random map; the player deploys both armies.
class SandboxController : public Component {
public:
    void Init();

private:
    Coroutine SetUp();
};
