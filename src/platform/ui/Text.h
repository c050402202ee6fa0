#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/ui/Color.h"

enum class TextAlignment { Left, Center, Right };

// A label: UTF-8 text in a colour and a size (reference pixels).
class Text : public Component {
public:
    std::string text;
    Color color = Colors::kWhite;
    int fontSize = 24;
    TextAlignment alignment = TextAlignment::Center;

    Text() { receivesUpdates_ = false; }
    explicit Text(std::string initial) : text(std::move(initial)) { receivesUpdates_ = false; }
};
