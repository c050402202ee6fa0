#pragma once
#include <cstdint>

#include "platform/Component.h"

class Text;

// One entry of the flag selection: the index of the flag it shows, set when the entry is made, and
// the label under the picture that names the flag's country.
class ListItemFlag : public Component {
public:
    int32_t flagIdx = 0;
    Text* nameText = nullptr;

    ListItemFlag() { receivesUpdates_ = false; }
};
