#pragma once
#include <cstdint>

#include "platform/Component.h"

// One entry of the flag selection: the index of the flag it shows, set when the entry is made.
class ListItemFlag : public Component {
public:
    int32_t flagIdx = 0;

    ListItemFlag() { receivesUpdates_ = false; }
};
