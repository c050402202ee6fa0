#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Text.h"
#include "ui/UIPalette.h"

class Button;
class GameObject;
class Image;
class ScrollView;
class Toggle;
class UIGridLayout;
class UIPopup;
class World;

// Builders for every widget of the interface: the outgame's pages, screens and popups and the
// in-game HUD. Sizes and positions are reference pixels of the 1280x720 landscape screen; a widget
// sits with its pivot at the anchor point of its parent (both the same fraction of the parent,
// kCentre being the middle) moved by position.
class UIWidgets {
public:
    // Anchor points: the corners, edges and centre of a parent.
    static constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
    static constexpr glm::vec2 kTopRight{1.0f, 1.0f};
    static constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
    static constexpr glm::vec2 kBottomRight{1.0f, 0.0f};
    static constexpr glm::vec2 kTop{0.5f, 1.0f};
    static constexpr glm::vec2 kBottom{0.5f, 0.0f};
    static constexpr glm::vec2 kCentre{0.5f, 0.5f};
    static constexpr glm::vec2 kLeft{0.0f, 0.5f};
    static constexpr glm::vec2 kRight{1.0f, 0.5f};
    // The name of a button's label object unless the button is given another.
    static constexpr const char* kButtonLabel = "Text";

    static GameObject* Node(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position,
                            glm::vec2 anchor = kCentre);
    // An object filling its parent.
    static GameObject* Stretched(World& world, const std::string& name, GameObject* parent);
    static Image* Panel(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position, Color color,
                        glm::vec2 anchor = kCentre);
    // A picture keeping its proportions (an empty sprite: a plain coloured rectangle).
    static Image* Picture(World& world, GameObject* parent, const std::string& name, const std::string& sprite, glm::vec2 size,
                          glm::vec2 position, Color color = Colors::kWhite);
    static Text* Label(World& world, GameObject* parent, const std::string& name, const std::string& text, int fontSize, glm::vec2 size,
                       glm::vec2 position, TextAlignment alignment = TextAlignment::Center, Color color = Colors::kWhite,
                       glm::vec2 anchor = kCentre);
    // A coloured button with a label filling it; *label receives the label when asked for.
    static Button* MakeButton(World& world, GameObject* parent, const std::string& name, const std::string& text, glm::vec2 size,
                              glm::vec2 position, Color color, Text** label = nullptr, int fontSize = 26, glm::vec2 anchor = kCentre,
                              const char* labelName = kButtonLabel);
    // A row with a caption on the left and an on/off switch on the right: green while on, grey while off.
    static Toggle* MakeToggle(World& world, GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 size,
                              glm::vec2 position);

    // The object of a popup: inactive and shrunk to nothing (the popup grows it when it opens),
    // centred on its parent, with a panel, the popup sound and, for a title, a heading at its top.
    // Add the popup component to it.
    static GameObject* PopupFrame(World& world, const std::string& name, GameObject* parent, glm::vec2 size, const std::string& title = {},
                                  Color titleColor = UIPalette::kGold);
    // The button in a popup's top right corner that closes the popup.
    static Button* CloseButton(World& world, GameObject* frame, UIPopup* popup);

    // A vertical scroll view on a list well.
    static ScrollView* MakeScrollView(World& world, GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 position);
    // A scroll view's content: spans the view's width from its top, laid out by the returned grid.
    static UIGridLayout* MakeListContent(World& world, GameObject* scrollObject, const std::string& name, glm::vec2 cellSize, int columns,
                                         glm::vec2 spacing = {12.0f, 12.0f});
};
