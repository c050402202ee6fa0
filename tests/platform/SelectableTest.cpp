/*
 * Drives the UI widgets from code, without a pointer or a screen, and checks when they accept
 * input and when they notify. Each widget hangs below a panel, which hangs below a canvas, so a
 * test can block it from any level above. Subscribers collect the notified values, and the
 * collected lists show both what was reported and what was left out.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {
// The members are built from top to bottom and each uses those above it, so their order must stay.
struct WidgetFixture : ::testing::Test {
    World world;
    GameObject* canvasObject = world.CreateObject("Popup Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    GameObject* panel = world.CreateObject("Panel", canvasObject);
    template <typename T>
    T* Widget(const char* name) {
        return world.CreateObject(name, panel)->AddComponent<T>();
    }
};
}  // namespace

TEST_F(WidgetFixture, ButtonClicksOnlyWhenItTakesInput) {
    auto* button = Widget<Button>("OK");
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    // Each gate is closed alone and opened again before the next, so every refusal has just one
    // cause.
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    canvas->Hide();
    EXPECT_FALSE(button->Click());
    canvas->Show();
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button->Click());
    group->interactable = true;
    group->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaInHierarchy(button->gameObject()), 0.5f);
    panel->SetActive(false);
    EXPECT_FALSE(button->Click());
    panel->SetActive(true);
    EXPECT_TRUE(button->Click());
    // Only the first and the last click were accepted; refused ones must not reach the subscriber.
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetFixture, ValueWidgetsNotifyOnlyOnChange) {
    auto* toggle = Widget<Toggle>("Sound");
    std::vector<bool> toggled;
    toggle->onValueChanged.Subscribe([&](bool on) { toggled.push_back(on); });
    toggle->SetIsOn(true);  // starts on: no change
    // Changes the value silently, so the SetIsOn(true) that follows is a real change and notifies.
    // Click() then flips it to false.
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(true);
    EXPECT_TRUE(toggle->Click());
    EXPECT_EQ(toggled, (std::vector<bool>{true, false}));

    auto* slider = Widget<Slider>("Volume");
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> slid;
    slider->onValueChanged.Subscribe([&](float v) { slid.push_back(v); });
    slider->SetValue(3.4f);
    // 3.4 was rounded to 3, and 3.2 rounds to 3 as well, so nothing changes. 42 is then clamped to
    // 10.
    slider->SetValue(3.2f);
    slider->SetValue(42.0f);
    EXPECT_EQ(slid, (std::vector<float>{3.0f, 10.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);

    auto* dropdown = Widget<Dropdown>("Language");
    std::vector<int> picked;
    dropdown->onValueChanged.Subscribe([&](int v) { picked.push_back(v); });
    dropdown->AddOptions({"简体中文", "English", "한국어"});
    dropdown->SetValue(0);  // already 0
    dropdown->SetValue(7);  // clamped to the last entry
    EXPECT_EQ(dropdown->captionText, "한국어");
    // Select() refuses an index out of range, while SetValue() clamps it: 7 became 2 above.
    EXPECT_FALSE(dropdown->Select(5));
    EXPECT_TRUE(dropdown->Select(1));
    EXPECT_EQ(picked, (std::vector<int>{2, 1}));
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(dropdown->captionText, "");
}

TEST_F(WidgetFixture, InputFieldCutsAtTheCharacterLimit) {
    auto* field = Widget<InputField>("Nickname");
    field->characterLimit = 3;
    std::vector<std::string> ended;
    field->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });
    // The limit counts characters, not bytes: each of these syllables takes three bytes in UTF-8.
    EXPECT_TRUE(field->Enter("한국어이름"));
    EXPECT_EQ(field->text(), "한국어");
    field->SetText("ab");
    EXPECT_EQ(field->text(), "ab");
    field->interactable = false;
    EXPECT_FALSE(field->Enter("xyz"));
    // Neither SetText() nor the refused Enter() ends an edit.
    EXPECT_EQ(ended, (std::vector<std::string>{"한국어"}));

    auto* scroll = Widget<ScrollView>("List");
    scroll->SetNormalizedPosition({0.7f, -2.0f});
    EXPECT_EQ(scroll->normalizedPosition(), glm::vec2(0.0f, 0.0f));  // only the vertical axis scrolls
}
