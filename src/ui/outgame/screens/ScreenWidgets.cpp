/*
 * Creates the basic widgets of the outgame layouts and combines them into buttons, popup frames
 * and scrolling lists. Widget and Stretched supply the object with its RectTransform, and the
 * other helpers add visible or interactive components on top. A popup is put together in order:
 * PopupObject first, then the caller's popup component, then CloseButton, which needs both. The
 * returned pointers refer to components living on objects created in the world.
 */
#include "ui/outgame/screens/ScreenWidgets.h"

#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "ui/UIPopup.h"
#include "ui/UITemplates.h"
#include "ui/outgame/screens/UIGridLayout.h"

GameObject* ScreenWidgets::Widget(World& world, const char* name, GameObject* parent, glm::vec2 size, glm::vec2 position) {
    GameObject* object = world.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Centered(size, position);
    return object;
}

GameObject* ScreenWidgets::Stretched(World& world, const char* name, GameObject* parent) {
    GameObject* object = world.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

Text* ScreenWidgets::Label(World& world, GameObject* parent, const char* name, const std::string& text, int fontSize, glm::vec2 size,
                           glm::vec2 position, Color color, TextAlignment alignment) {
    auto* label = Widget(world, name, parent, size, position)->AddComponent<Text>(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    return label;
}

Image* ScreenWidgets::Picture(World& world, GameObject* parent, const char* name, const std::string& sprite, glm::vec2 size,
                              glm::vec2 position, Color color) {
    auto* image = Widget(world, name, parent, size, position)->AddComponent<Image>(sprite, color);
    // A sprite keeps its proportions inside the given size; without a sprite the image is a plain
    // coloured box that fills it.
    image->preserveAspect = !sprite.empty();
    return image;
}

Button* ScreenWidgets::MakeButton(World& world, GameObject* parent, const char* name, const std::string& text, glm::vec2 size,
                                  glm::vec2 position, Color color, Text** label, int fontSize) {
    GameObject* object = Widget(world, name, parent, size, position);
    object->AddComponent<Image>("", color);
    auto* button = object->AddComponent<Button>();
    // The caption is a stretched child, so it follows the button's size. Its pointer is handed out
    // through label when the caller passes one.
    Text* caption = Stretched(world, "Text", object)->AddComponent<Text>(text);
    caption->fontSize = fontSize;
    if (label) *label = caption;
    return button;
}

GameObject* ScreenWidgets::PopupObject(World& world, GameObject* parent, const char* name, glm::vec2 size, const std::string* title) {
    GameObject* root = world.CreateObject(name, parent);
    // Deactivated before the components are added, so the popup is never active while half built.
    root->SetActive(false);
    root->AddComponent<RectTransform>()->Centered(size);
    root->AddComponent<Image>("", kPanel);
    auto* sound = root->AddComponent<AudioSource>();
    sound->clip = AudioClip::Get(UITemplates::kPopupSound);
    sound->mixerGroup = AudioMixer::kEffectGroup;
    // At zero scale the popup stays invisible even once activated; whatever opens it must also
    // raise the scale.
    root->transform.localScale = glm::vec3(0.0f);
    // The heading is 160 narrower than the popup, 80 on each side. The close button covers the
    // strip from 12 to 68 in from the right edge, so the two do not touch.
    if (title) Label(world, root, "Title", *title, 34, {size.x - 160.0f, 50.0f}, {0.0f, size.y / 2.0f - 40.0f}, kGold);
    return root;
}

Button* ScreenWidgets::CloseButton(World& world, GameObject* popupObject, UIPopup* popup) {
    // Reads the size back from the popup's RectTransform, which must therefore exist and be
    // centred, as PopupObject makes it. For a 900 x 640 popup the button's centre lands at (410,
    // 280).
    const glm::vec2 size = popupObject->GetComponent<RectTransform>()->sizeDelta;
    Button* button = MakeButton(world, popupObject, "Close Button", "\u00d7", {56.0f, 56.0f}, {size.x / 2.0f - 40.0f, size.y / 2.0f - 40.0f},
                                kClose, nullptr, 28);
    button->onClick.Subscribe([popup] { popup->Close(); });
    return button;
}

ScrollView* ScreenWidgets::MakeScrollView(World& world, GameObject* parent, const char* name, glm::vec2 size, glm::vec2 position) {
    GameObject* object = Widget(world, name, parent, size, position);
    object->AddComponent<Image>("", kInset);
    return object->AddComponent<ScrollView>();
}

UIGridLayout* ScreenWidgets::MakeListContent(World& world, GameObject* scrollObject, const char* name, glm::vec2 cellSize, int columns,
                                             glm::vec2 spacing) {
    GameObject* content = world.CreateObject(name, scrollObject);
    auto* rect = content->AddComponent<RectTransform>();
    // Anchors spanning the parent's top edge tie the width to the view, and the pivot at the top
    // makes added height extend downwards, so the first row stays at the top.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->anchoredPosition = {0.0f, 0.0f};
    // With stretched horizontal anchors sizeDelta.x is a difference from the parent's width, so 0
    // means exactly as wide. The height starts at 0.
    rect->sizeDelta = {0.0f, 0.0f};
    auto* grid = content->AddComponent<UIGridLayout>();
    grid->cellSize = cellSize;
    grid->columns = columns;
    grid->spacing = spacing;
    return grid;
}
