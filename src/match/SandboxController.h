#pragma once
#include "platform/Component.h"

// Sets up a sandbox battle: the map handed over (or a random one); the player deploys both armies.
class SandboxController : public Component {
public:
    int mapNumber = 0;  // 1..3, handed over before Init; 0: a random map
    void Init();

private:
    Coroutine SetUp();
};
