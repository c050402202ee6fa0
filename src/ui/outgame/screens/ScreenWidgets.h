#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Color.h"
#include "platform/ui/Text.h"

class Button;
class Image;
class ScrollView;
class UIGridLayout;
class UIPopup;
class World;

// Building blocks of the outgame screens' layouts, in reference pixels of a 1280x720 screen.
// Positions are offsets of the widget's centre from its parent's centre unless said otherwise.
class ScreenWidgets {
public:
    static constexpr Color kPanel{0.12f, 0.13f, 0.17f, 1.0f};  // popups are opaque: nothing under them reads through
    static constexpr Color kInset{0.18f, 0.20f, 0.26f, 1.0f};
    static constexpr Color kButton{0.24f, 0.40f, 0.66f, 1.0f};
    static constexpr Color kAccept{0.20f, 0.55f, 0.25f, 1.0f};
    static constexpr Color kClose{0.45f, 0.22f, 0.20f, 1.0f};
    static constexpr Color kMuted{0.70f, 0.73f, 0.80f, 1.0f};
    static constexpr Color kGold{1.0f, 0.84f, 0.35f, 1.0f};
    static constexpr Color kTabOpen{0.95f, 0.82f, 0.45f, 1.0f};   // selected tab background, pressable tab text
    static constexpr Color kTabClose{0.20f, 0.22f, 0.29f, 1.0f};  // pressable tab background, selected tab text

    static GameObject* Widget(World& world, const char* name, GameObject* parent, glm::vec2 size, glm::vec2 position);
    static GameObject* Stretched(World& world, const char* name, GameObject* parent);
    static Text* Label(World& world, GameObject* parent, const char* name, const std::string& text, int fontSize, glm::vec2 size,
                       glm::vec2 position, Color color = Colors::kWhite, TextAlignment alignment = TextAlignment::Center);
    static Image* Picture(World& world, GameObject* parent, const char* name, const std::string& sprite, glm::vec2 size,
                          glm::vec2 position, Color color = Colors::kWhite);
    // A button with a background image and a stretched label; the label is returned in *label.
    static Button* MakeButton(World& world, GameObject* parent, const char* name, const std::string& text, glm::vec2 size,
                              glm::vec2 position, Color color, Text** label = nullptr, int fontSize = 24);

    // The object of a popup: inactive, centred, with a panel, the popup sound and a heading (null
    // title: no heading). Add the popup component to it.
    static GameObject* PopupObject(World& world, GameObject* parent, const char* name, glm::vec2 size, const std::string* title);
    // A small button in the popup's top right corner that closes it.
    static Button* CloseButton(World& world, GameObject* popupObject, UIPopup* popup);

    // A vertical scroll view of that size and position.
    static ScrollView* MakeScrollView(World& world, GameObject* parent, const char* name, glm::vec2 size, glm::vec2 position);
    // A scroll view's content: spans the view's width from its top, laid out by the returned grid.
    static UIGridLayout* MakeListContent(World& world, GameObject* scrollObject, const char* name, glm::vec2 cellSize,
                                         int columns, glm::vec2 spacing = {12.0f, 12.0f});
};
