/*
 * Builds small widget trees in a World, lets UIDrawList flatten them into rectangles in screen
 * pixels, and drives UIInteraction with presses at points taken from those rectangles. One
 * reference unit is two pixels here, with the origin at the lower left and y pointing up. A draw
 * list is a snapshot: a change to a widget shows only in a list built after it, while
 * UIInteraction carries its state from one call to the next.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/desktop/UIDrawList.h"
#include "platform/desktop/UIInteraction.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {
// Widgets on canvases of a 2560x1440 screen (twice the reference size on each axis).
struct UIDrawFixture : ::testing::Test {
    World world{0.05f};
    const glm::vec2 screen{2560.0f, 1440.0f};
    // Remembers the open dropdown and the field being edited between calls, so a test has to use
    // this one instance for a whole sequence.
    UIInteraction pointer;

    void SetUp() override { Log::SetSink({}); }

    GameObject* MakeCanvas(const char* name, int order) {
        GameObject* o = world.CreateObject(name);
        o->AddComponent<RectTransform>()->Stretch();
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    // The position is the offset of the widget's centre from its parent's centre, in reference
    // units.
    GameObject* Widget(const char* name, GameObject* parent, glm::vec2 size, glm::vec2 position = {0, 0}) {
        GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Centered(size, position);
        return o;
    }
    template <typename T>
    T* WithImage(GameObject* o, Color c = Colors::kWhite) {
        o->AddComponent<Image>("", c);
        return o->AddComponent<T>();
    }
    UIDrawList Draw() { return UIDrawList::Build(world, screen); }
    // An object that isn't drawn gives (-1, -1), a point just off the screen, instead of a null
    // item being read.
    glm::vec2 Centre(const UIDrawList& list, const GameObject* o) {
        const UIDrawItem* item = list.ItemOf(o);
        return item ? (item->min + item->max) * 0.5f : glm::vec2(-1.0f);
    }
    // Builds a fresh list, so the press meets the widgets as they are now, and uses it for both
    // halves, so press and release see the same layout.
    void Click(glm::vec2 p) {
        UIDrawList list = Draw();
        pointer.PointerDown(list, p);
        pointer.PointerUp(list, p);
    }
};
}  // namespace

TEST_F(UIDrawFixture, RectanglesFollowAnchorsAndStretchOverTheScreen) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* centred = Widget("Centred", canvas, {200, 100}, {100, -50});
    centred->AddComponent<Image>();
    GameObject* bar = world.CreateObject("Top Bar", canvas);
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    // Across the stretched axis the size is added to the anchors' span: 1280 - 40 = 1240 units,
    // leaving 20 units or 40 pixels at each side. With the pivot at the top edge, the 80 units
    // hang down from the top of the screen as 160 pixels.
    rt->sizeDelta = {-40, 80};
    bar->AddComponent<Image>();

    UIDrawList list = Draw();
    const UIDrawItem* a = list.ItemOf(centred);
    ASSERT_NE(a, nullptr);
    // The screen's centre (640, 360) moved by (100, -50), less half the size (100, 50), is (640,
    // 260), or (1280, 520) in pixels.
    EXPECT_EQ(a->min, glm::vec2(2 * (640 + 100 - 100), 2 * (360 - 50 - 50)));
    EXPECT_EQ(a->max, glm::vec2(2 * (640 + 100 + 100), 2 * (360 - 50 + 50)));
    const UIDrawItem* b = list.ItemOf(bar);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->min, glm::vec2(40, 1440 - 160));
    EXPECT_EQ(b->max, glm::vec2(2560 - 40, 1440));
}

TEST_F(UIDrawFixture, ScaleShrinksAWidgetAndItsChildrenAboutItsPivot) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* popup = Widget("Popup", canvas, {400, 200});
    popup->AddComponent<Image>();
    GameObject* child = Widget("Child", popup, {100, 50}, {100, 0});
    child->AddComponent<Text>("Hi")->fontSize = 20;
    popup->transform.localScale = glm::vec3(0.5f);

    UIDrawList list = Draw();
    const UIDrawItem* p = list.ItemOf(popup);
    const UIDrawItem* c = list.ItemOf(child);
    ASSERT_TRUE(p && c);
    // Half of 400 x 200 units is 200 x 100, which is 400 x 200 pixels around the unmoved centre at
    // (1280, 720).
    EXPECT_EQ(p->min, glm::vec2(1280 - 200, 720 - 100));
    EXPECT_EQ(p->max, glm::vec2(1280 + 200, 720 + 100));
    EXPECT_EQ((c->min + c->max) * 0.5f, glm::vec2(1280 + 100, 720));  // 100 reference px right, halved, doubled
    EXPECT_FLOAT_EQ(c->fontPixels, 20.0f);                            // 20 x 2 (screen) x 0.5 (scale)
}

TEST_F(UIDrawFixture, CanvasesDrawInSortingOrderAndHiddenOnesNotAtAll) {
    // The canvas that belongs on top is made first, so drawing in order of creation would fail the
    // test.
    GameObject* top = MakeCanvas("Top", 300);
    GameObject* bottom = MakeCanvas("Bottom", 100);
    GameObject* hidden = MakeCanvas("Hidden", 200);
    Widget("Top Image", top, {10, 10})->AddComponent<Image>();
    Widget("Bottom Image", bottom, {10, 10})->AddComponent<Image>();
    GameObject* invisible = Widget("Hidden Image", hidden, {10, 10});
    invisible->AddComponent<Image>();
    hidden->GetComponent<Canvas>()->Hide();

    UIDrawList list = Draw();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].object->name, "Bottom Image");
    EXPECT_EQ(list.items[1].object->name, "Top Image");
    EXPECT_EQ(list.ItemOf(invisible), nullptr);
}

TEST_F(UIDrawFixture, GroupAlphasMultiplyAndLockedGroupsTakeNoInput) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* panel = Widget("Panel", canvas, {400, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    GameObject* buttonObject = Widget("Button", panel, {200, 80});
    auto* button = WithImage<Button>(buttonObject, Color{1, 1, 1, 0.8f});
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });

    UIDrawList list = Draw();
    // The group's 0.5 times the image's own 0.8.
    EXPECT_FLOAT_EQ(list.ItemOf(buttonObject)->color.a, 0.4f);
    EXPECT_TRUE(list.ItemOf(buttonObject)->interactable);
    Click(Centre(list, buttonObject));
    EXPECT_EQ(clicks, 1);

    // The point comes from the older list, but Click builds a new one and so sees the lock. The
    // button hasn't moved, so only the lock can stop the click.
    group->interactable = false;
    Click(Centre(list, buttonObject));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIDrawFixture, TheTopmostImageStopsThePointer) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* buttonObject = Widget("Button", canvas, {200, 80});
    auto* button = WithImage<Button>(buttonObject);
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    GameObject* cover = MakeCanvas("Popup Canvas", 10);
    // This cover has no button or other control; its image alone is enough to catch the press
    // meant for the button on the canvas below.
    GameObject* dim = world.CreateObject("Popup Back", cover);
    dim->AddComponent<RectTransform>()->Stretch();
    dim->AddComponent<Image>("", Color{0, 0, 0, 0.6f});

    UIDrawList list = Draw();
    const glm::vec2 at = Centre(list, buttonObject);
    EXPECT_EQ(list.HitTest(at)->object, dim);
    Click(at);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(pointer.PointerOverUI(list, at));

    dim->GetComponent<Image>()->SetAlpha(0.0f);  // a faded-out cover no longer stops it
    Click(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIDrawFixture, APressAndReleaseOverDifferentButtonsClicksNeither) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* a = Widget("A", canvas, {100, 100}, {-200, 0});
    GameObject* b = Widget("B", canvas, {100, 100}, {200, 0});
    int clicks = 0;
    // Both buttons count into the same variable, so a click on either one would show.
    WithImage<Button>(a)->onClick.Subscribe([&] { ++clicks; });
    WithImage<Button>(b)->onClick.Subscribe([&] { ++clicks; });
    UIDrawList list = Draw();
    pointer.PointerDown(list, Centre(list, a));
    pointer.PointerUp(list, Centre(list, b));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIDrawFixture, TogglesSlidersDropdownsAndFieldsAreOperated) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* toggleObject = Widget("Toggle", canvas, {200, 60}, {0, 200});
    auto* toggle = toggleObject->AddComponent<Toggle>();
    GameObject* sliderObject = Widget("Slider", canvas, {400, 40}, {0, 100});
    auto* slider = sliderObject->AddComponent<Slider>();
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    GameObject* listObject = Widget("Dropdown", canvas, {300, 50}, {0, 0});
    auto* dropdown = WithImage<Dropdown>(listObject);
    dropdown->AddOptions({"en", "ko", "zh-CHS"});
    GameObject* fieldObject = Widget("Field", canvas, {300, 50}, {0, -200});
    auto* field = fieldObject->AddComponent<InputField>();
    field->characterLimit = 4;
    field->placeholder = "Name";

    UIDrawList list = Draw();
    // An empty field puts its placeholder into the drawn text and marks the item, so a hint can be
    // told from typed text.
    EXPECT_EQ(list.ItemOf(fieldObject)->text, "Name");
    EXPECT_TRUE(list.ItemOf(fieldObject)->placeholder);

    Click(Centre(list, toggleObject));
    // The toggle starts out on, so a single click leaves it off.
    EXPECT_FALSE(toggle->isOn());

    const UIDrawItem* bar = list.ItemOf(sliderObject);
    const glm::vec2 threeTenths{bar->min.x + (bar->max.x - bar->min.x) * 0.3f, (bar->min.y + bar->max.y) * 0.5f};
    // The press alone moves the slider, before any release: three tenths of the way along a range
    // from 0 to 10 is 3.
    pointer.PointerDown(list, threeTenths);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    // The slider keeps following a held pointer that has left its rectangle, and the value stops
    // at the maximum.
    pointer.PointerHeld(list, {bar->max.x + 50, threeTenths.y});  // dragged past the end
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    pointer.PointerUp(list, threeTenths);

    Click(Centre(list, listObject));
    ASSERT_EQ(pointer.openDropdown(), dropdown);
    // The list drawn before the dropdown opened still serves here, as the entries are worked out
    // from the dropdown's unchanged rectangle.
    auto entries = pointer.DropdownEntries(list);
    ASSERT_EQ(entries.size(), 3u);
    // An entry's index is the value it selects: entries[2] is "zh-CHS" and sets 2.
    const glm::vec2 second = (entries[2].min + entries[2].max) * 0.5f;
    EXPECT_TRUE(pointer.PointerOverUI(list, {5, 5}));  // an open list takes every press
    // An entry is chosen on the press, which also closes the list; no release is needed.
    pointer.PointerDown(list, second);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(pointer.openDropdown(), nullptr);

    Click(Centre(list, fieldObject));
    ASSERT_EQ(pointer.editing(), field);
    // Passing true keeps the new text, cut to the field's limit of four characters: "Brelvak"
    // becomes "Brel".
    pointer.FinishEditing("Brelvak", true);
    EXPECT_EQ(field->text(), "Brel");
    Click(Centre(list, fieldObject));
    // Passing false throws the new text away and leaves the field as it was.
    pointer.FinishEditing("dropped", false);
    EXPECT_EQ(field->text(), "Brel");
}

TEST_F(UIDrawFixture, ScrollContentIsStackedClippedAndScrolledByTheWheel) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* viewObject = Widget("View", canvas, {400, 300});
    auto* view = WithImage<ScrollView>(viewObject);
    GameObject* content = world.CreateObject("Content", viewObject);
    content->AddComponent<RectTransform>()->Stretch();
    view->content = content;
    std::vector<GameObject*> rows;
    for (int i = 0; i < 5; ++i) {
        // The rows are all placed at the same centre, so any distance between them comes from the
        // stacking. Five rows of 100 units can't fit into a view of 300, which leaves something to
        // scroll.
        GameObject* row = Widget(("Row " + std::to_string(i)).c_str(), content, {380, 100});
        row->AddComponent<Image>();
        rows.push_back(row);
    }
    UIDrawList list = Draw();
    // The view's upper edge: centre 360 plus half the height, 150, doubled to 1020 pixels.
    const float viewTop = 2 * (360 + 150);
    EXPECT_FLOAT_EQ(list.ItemOf(rows[0])->max.y, viewTop);
    // Each row starts one row height and one gap below the row before it, again doubled for the
    // screen.
    EXPECT_FLOAT_EQ(list.ItemOf(rows[1])->max.y, viewTop - 2 * (100 + UIDrawList::kScrollSpacing));
    // The clip rectangle ends at the view's lower edge, 420 pixels, even for a row lying wholly
    // beneath it.
    EXPECT_FLOAT_EQ(list.ItemOf(rows[4])->clipMin.y, 2 * (360 - 150));
    // Rows below the view are clipped: the pointer passes through them to nothing there.
    EXPECT_EQ(list.HitTest({1280, list.ItemOf(rows[4])->min.y + 10}), nullptr);

    // A negative amount scrolls towards the end, where the normalized position is 0.
    EXPECT_TRUE(pointer.Wheel(list, Centre(list, viewObject), -10.0f));  // all the way down
    EXPECT_FLOAT_EQ(view->normalizedPosition().y, 0.0f);
    // The old list still holds the rows where they were before scrolling.
    list = Draw();
    // At the end of the scroll the last row rests on the view's lower edge, with no gap after it.
    // The small tolerance allows for rounding in the scroll offset.
    EXPECT_NEAR(list.ItemOf(rows[4])->min.y, 2 * (360 - 150), 1e-3);
}

TEST_F(UIDrawFixture, WidgetsThatLeaveTheInterfaceAreForgotten) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* listObject = Widget("Dropdown", canvas, {300, 50});
    WithImage<Dropdown>(listObject)->AddOptions({"a", "b"});
    UIDrawList list = Draw();
    Click(Centre(list, listObject));
    ASSERT_NE(pointer.openDropdown(), nullptr);
    listObject->SetActive(false);
    // Forget compares what the pointer remembers with the list it is given. It needs one drawn
    // after the dropdown was switched off, since the earlier list still contains the dropdown.
    pointer.Forget(Draw());
    EXPECT_EQ(pointer.openDropdown(), nullptr);
}
