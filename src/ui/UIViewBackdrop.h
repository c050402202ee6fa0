#pragma once
#include <vector>

#include "platform/Component.h"

class Image;

// Alternative background pictures of a screen: when the view starts, one of them, picked uniformly
// at random, is enabled and the others disabled. An empty list changes nothing.
class UIViewBackdrop : public Component {
public:
    std::vector<Image*> backdrops;

    void Start() override;
};
