#pragma once
#include "platform/Component.h"

// Marks its object, when created, to survive scene loads; everything under it lives for the run.
class KeepAliveMarker : public Component {
public:
    KeepAliveMarker() { receivesUpdates_ = false; }
    void Awake() override;
};
