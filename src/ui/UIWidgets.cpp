/*
 * Builds interface objects from a few shared steps, so that widgets get their placement in one
 * way. Node creates an object of fixed size at an anchor, Stretched one that fills its parent, and
 * the panels, pictures, labels, buttons, switches and scroll views add their components on top of
 * these. PopupFrame and MakeListContent set up their own rectangles instead, as they need a
 * different layout. Most builders return the component a caller goes on to configure; the parent
 * passed in decides where the object hangs.
 */
#include "ui/UIWidgets.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"
#include "ui/SwitchLook.h"
#include "ui/UIGridLayout.h"
#include "ui/UIPopup.h"
#include "ui/UITemplates.h"

GameObject* UIWidgets::Node(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position,
                            glm::vec2 anchor) {
    GameObject* object = world.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    // Anchors and pivot share one fraction, so sizeDelta is the full size and position is the
    // offset between matching points. With kTopRight and (-12, -12), the widget's top right corner
    // lies 12 left of and 12 below the parent's.
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return object;
}

GameObject* UIWidgets::Stretched(World& world, const std::string& name, GameObject* parent) {
    GameObject* object = world.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

Image* UIWidgets::Panel(World& world, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 position, Color color,
                        glm::vec2 anchor) {
    return Node(world, name, parent, size, position, anchor)->AddComponent<Image>("", color);
}

Image* UIWidgets::Picture(World& world, GameObject* parent, const std::string& name, const std::string& sprite, glm::vec2 size,
                          glm::vec2 position, Color color) {
    auto* image = Node(world, name, parent, size, position)->AddComponent<Image>(sprite, color);
    // Without a sprite there are no proportions to keep, and the plain rectangle takes the full
    // size asked for.
    image->preserveAspect = !sprite.empty();
    return image;
}

Text* UIWidgets::Label(World& world, GameObject* parent, const std::string& name, const std::string& text, int fontSize, glm::vec2 size,
                       glm::vec2 position, TextAlignment alignment, Color color, glm::vec2 anchor) {
    auto* label = Node(world, name, parent, size, position, anchor)->AddComponent<Text>(text);
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    return label;
}

Button* UIWidgets::MakeButton(World& world, GameObject* parent, const std::string& name, const std::string& text, glm::vec2 size,
                              glm::vec2 position, Color color, Text** label, int fontSize, glm::vec2 anchor, const char* labelName) {
    GameObject* object = Node(world, name, parent, size, position, anchor);
    object->AddComponent<Image>("", color);
    auto* button = object->AddComponent<Button>();
    // The caption is a child filling the button, so it follows the button's size; labelName is the
    // name that child can be found by.
    auto* caption = Stretched(world, labelName, object)->AddComponent<Text>(text);
    caption->fontSize = fontSize;
    if (label) *label = caption;
    return button;
}

Toggle* UIWidgets::MakeToggle(World& world, GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 size,
                              glm::vec2 position) {
    GameObject* row = Node(world, name, parent, size, position);
    // The caption gives up 90 of the row's width: 72 for the switch and 18 as a gap. A row 400
    // wide has a caption of 310, and its switch starts at 328.
    Label(world, row, "Caption", caption, 24, {size.x - 90.0f, size.y}, {0.0f, 0.0f}, TextAlignment::Left, Colors::kWhite, kLeft);
    GameObject* box = Node(world, "Switch", row, {72.0f, 36.0f}, {0.0f, 0.0f}, kRight);
    auto* image = box->AddComponent<Image>("", UIPalette::kAccept);
    auto* toggle = box->AddComponent<Toggle>();
    auto* look = box->AddComponent<SwitchLook>();
    look->toggle = toggle;
    look->image = image;
    look->onColor = UIPalette::kAccept;
    look->offColor = UIPalette::kGrey;
    // Apply comes after the toggle, image and both colours are set, so the switch has its proper
    // look from the start.
    look->Apply();
    return toggle;
}

GameObject* UIWidgets::PopupFrame(World& world, const std::string& name, GameObject* parent, glm::vec2 size, const std::string& title,
                                  Color titleColor) {
    GameObject* frame = world.CreateObject(name, parent);
    // Switched off before any component is added, so the popup is assembled while inactive; the
    // caller or the popup activates it later.
    frame->SetActive(false);
    frame->AddComponent<RectTransform>()->Centered(size);
    frame->AddComponent<Image>("", UIPalette::kPanel);
    auto* sound = frame->AddComponent<AudioSource>();
    sound->clip = AudioClip::Get(UITemplates::kPopupSound);
    sound->mixerGroup = AudioMixer::kEffectGroup;
    // Zero scale keeps the frame invisible even once active, until something scales it up.
    frame->transform.localScale = glm::vec3(0.0f);
    // The heading is 120 narrower than the frame, 60 on each side, and hangs 14 below the top
    // edge: a frame 640 wide gets a heading of 520.
    if (!title.empty())
        Label(world, frame, "Title", title, 34, {size.x - 120.0f, 56.0f}, {0.0f, -14.0f}, TextAlignment::Center, titleColor, kTop);
    return frame;
}

Button* UIWidgets::CloseButton(World& world, GameObject* frame, UIPopup* popup) {
    Button* button = MakeButton(world, frame, "Close Button", "\u00d7", {56.0f, 56.0f}, {-12.0f, -12.0f}, UIPalette::kCancel, nullptr, 28,
                                kTopRight);
    // With a null popup the button is still made but does nothing when clicked. Otherwise the
    // handler keeps a plain pointer, so the popup must live as long as the button can be clicked.
    if (popup) button->onClick.Subscribe([popup] { popup->Close(); });
    return button;
}

ScrollView* UIWidgets::MakeScrollView(World& world, GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 position) {
    GameObject* object = Node(world, name, parent, size, position);
    object->AddComponent<Image>("", UIPalette::kPanelLight);
    return object->AddComponent<ScrollView>();
}

UIGridLayout* UIWidgets::MakeListContent(World& world, GameObject* scrollObject, const std::string& name, glm::vec2 cellSize, int columns,
                                         glm::vec2 spacing) {
    GameObject* content = world.CreateObject(name, scrollObject);
    auto* rect = content->AddComponent<RectTransform>();
    // Anchors on the two top corners with a zero sizeDelta make the content as wide as its parent
    // with a height of zero. The pivot on the top edge means that added height extends downwards.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    auto* grid = content->AddComponent<UIGridLayout>();
    grid->cellSize = cellSize;
    grid->columns = columns;
    grid->spacing = spacing;
    return grid;
}
