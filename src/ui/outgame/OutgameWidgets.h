#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Text.h"

class Button;
class GameObject;
class Image;
class Toggle;
class World;

// Builders for the outgame's widgets. Sizes and positions are reference pixels of the 1280x720
// landscape screen; a widget sits with its pivot at the anchor point of its parent (both the same
// fraction of the parent, (0.5, 0.5) being the centre) moved by position.
class OutgameWidgets {
public:
    static constexpr Color kPanel{0.12f, 0.13f, 0.17f, 1.0f};  // popups are opaque: nothing under them reads through
    static constexpr Color kPanelLight{0.20f, 0.22f, 0.28f, 1.0f};
    static constexpr Color kBar{0.08f, 0.09f, 0.12f, 0.92f};
    static constexpr Color kBlue{0.20f, 0.45f, 0.75f, 1.0f};
    static constexpr Color kGreen{0.22f, 0.55f, 0.28f, 1.0f};
    static constexpr Color kRed{0.55f, 0.24f, 0.22f, 1.0f};
    static constexpr Color kGold{0.78f, 0.60f, 0.18f, 1.0f};
    static constexpr Color kGrey{0.32f, 0.34f, 0.40f, 1.0f};
    static constexpr Color kMuted{0.72f, 0.75f, 0.80f, 1.0f};

    static GameObject* Node(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position,
                            glm::vec2 anchor = {0.5f, 0.5f});
    static Image* Panel(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position, Color color,
                        glm::vec2 anchor = {0.5f, 0.5f});
    static Text* Label(World& world, GameObject* parent, const std::string& name, const std::string& text, int fontSize, glm::vec2 size,
                       glm::vec2 position, TextAlignment alignment = TextAlignment::Center, Color color = Colors::kWhite,
                       glm::vec2 anchor = {0.5f, 0.5f});
    // A coloured button with a label filling it; *labelText receives the label when asked for.
    static Button* MakeButton(World& world, GameObject* parent, const std::string& name, const std::string& label, glm::vec2 size,
                              glm::vec2 position, Color color, Text** labelText = nullptr, int fontSize = 26,
                              glm::vec2 anchor = {0.5f, 0.5f});
    // A row with a caption on the left and an on/off switch on the right: green while on, grey while off.
    static Toggle* MakeToggle(World& world, GameObject* parent, const std::string& name, const std::string& caption,
                              glm::vec2 size, glm::vec2 position);
    // The frame of a popup: an inactive object centred on the canvas with a panel, the popup sound
    // and a title at its top. Add the popup component to the returned object.
    static GameObject* PopupFrame(World& world, const std::string& name, GameObject* canvas, glm::vec2 size, const std::string& title);
    // A button in a popup's top right corner that asks the popup to close.
    static Button* CloseButton(World& world, GameObject* frame);
};
