/*
 * Builds the outgame's widgets in code as scene objects with components. Node is the base: it
 * makes a child object pinned to one point of its parent, and Panel, Label, MakeButton and
 * MakeToggle add their components to such a node. PopupFrame makes its own centred root instead,
 * and CloseButton is a preset of MakeButton. No state is kept between calls.
 */
#include "ui/outgame/OutgameWidgets.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "ui/UITemplates.h"
#include "ui/outgame/SwitchLook.h"

GameObject* OutgameWidgets::Node(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position,
                                 glm::vec2 anchor) {
    GameObject* object = world.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    // With both anchors at one point the widget does not stretch with its parent, so sizeDelta is
    // its actual size. The pivot is the same fraction, so at anchor (1, 1) the position moves the
    // widget's top right corner.
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return object;
}

Image* OutgameWidgets::Panel(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position, Color color,
                             glm::vec2 anchor) {
    return Node(world, name, parent, size, position, anchor)->AddComponent<Image>("", color);
}

Text* OutgameWidgets::Label(World& world, GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                            glm::vec2 size, glm::vec2 position, TextAlignment alignment, Color color, glm::vec2 anchor) {
    auto* label = Node(world, name, parent, size, position, anchor)->AddComponent<Text>(text);
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    return label;
}

Button* OutgameWidgets::MakeButton(World& world, GameObject* parent, const std::string& name, const std::string& label, glm::vec2 size,
                                   glm::vec2 position, Color color, Text** labelText, int fontSize, glm::vec2 anchor) {
    GameObject* object = Node(world, name, parent, size, position, anchor);
    object->AddComponent<Image>("", color);
    auto* button = object->AddComponent<Button>();
    GameObject* textObject = world.CreateObject("Text", object);
    // The label is stretched over the button, so it needs no size of its own and follows the
    // button's.
    textObject->AddComponent<RectTransform>()->Stretch();
    auto* text = textObject->AddComponent<Text>(label);
    text->fontSize = fontSize;
    if (labelText) *labelText = text;
    return button;
}

Toggle* OutgameWidgets::MakeToggle(World& world, GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 size,
                                   glm::vec2 position) {
    GameObject* row = Node(world, name, parent, size, position);
    // The 90 pixels kept free hold the 72 pixel switch and an 18 pixel gap: in a row 400 wide the
    // caption ends at 310 and the switch starts at 328.
    Label(world, row, "Caption", caption, 24, {size.x - 90.0f, size.y}, {0.0f, 0.0f}, TextAlignment::Left, Colors::kWhite,
          {0.0f, 0.5f});
    GameObject* box = Node(world, "Switch", row, {72.0f, 36.0f}, {0.0f, 0.0f}, {1.0f, 0.5f});
    auto* image = box->AddComponent<Image>("", kGreen);
    auto* toggle = box->AddComponent<Toggle>();
    auto* look = box->AddComponent<SwitchLook>();
    look->toggle = toggle;
    look->image = image;
    look->onColor = kGreen;
    look->offColor = kGrey;
    // Apply takes no arguments, so the toggle, image and colours are filled in first.
    look->Apply();
    return toggle;
}

GameObject* OutgameWidgets::PopupFrame(World& world, const std::string& name, GameObject* canvas, glm::vec2 size, const std::string& title) {
    GameObject* frame = world.CreateObject(name, canvas);
    frame->SetActive(false);
    frame->AddComponent<RectTransform>()->Centered(size);
    frame->AddComponent<Image>("", kPanel);
    auto* sound = frame->AddComponent<AudioSource>();
    sound->clip = AudioClip::Get(UITemplates::kPopupSound);
    sound->mixerGroup = AudioMixer::kEffectGroup;
    // The title box leaves 60 pixels free on each side, so a frame 640 wide gets a title 520 wide.
    Label(world, frame, "Title", title, 34, {size.x - 120.0f, 56.0f}, {0.0f, -14.0f}, TextAlignment::Center, Colors::kWhite,
          {0.5f, 1.0f});
    return frame;
}

Button* OutgameWidgets::CloseButton(World& world, GameObject* frame) {
    return MakeButton(world, frame, "Close Button", "\u00d7", {52.0f, 52.0f}, {-12.0f, -12.0f}, kRed, nullptr, 28, {1.0f, 1.0f});
}
