/*
 * Follows a popup through opening, open, closing and closed, and pins down which requests count in
 * each state. Each animation lasts 0.1 s, or two steps, and the hooks run when it ends, not when
 * it starts. The background appears with Open and is gone once the closing ends. The back key
 * reaches every fully open popup at once, unless the loading or fade canvas is showing.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "ui/UIFixture.h"

namespace {
// Counts the hooks, so a test can tell on which step an animation ended and that it ended just
// once.
struct HookedPopup : UIPopup {
    int opened = 0, closed = 0;
    void OnOpen() override { ++opened; }
    void OnPopupCloseCompleted() override { ++closed; }
};
}  // namespace

TEST_F(UIFixture, PopupScaleFollowsTheOpenAndCloseCurves) {
    // An older sibling lets the test tell "directly beneath the popup" from "first on the canvas":
    // the order must be page, background, popup.
    GameObject* before = world.CreateObject("Page", canvases.popupCanvas->gameObject());
    auto* popup = MakePopup<HookedPopup>("Shop Popup");
    auto* sound = popup->gameObject()->AddComponent<AudioSource>();
    sound->clip = AudioClip::Get("sfx_popup");
    popup->Open();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(popup->isOpening);
    EXPECT_FLOAT_EQ(popup->transform().localScale.x, 0.0f);
    EXPECT_EQ(sound->playCount(), 1);
    // The dimming background lies directly beneath the popup.
    ASSERT_NE(popup->background, nullptr);
    EXPECT_EQ(popup->background->name, "Popup Back");
    auto& children = canvases.popupCanvas->transform().children();
    EXPECT_EQ(children[0]->gameObject(), before);
    EXPECT_EQ(children[1]->gameObject(), popup->background);
    EXPECT_EQ(children[2]->gameObject(), popup->gameObject());

    Steps(1);
    // One step is half of the opening. A straight ramp would give 0.5, so 0.7071 shows a curve
    // that starts fast; the closing below is still at 0.75 halfway, so that one starts slowly.
    EXPECT_NEAR(popup->transform().localScale.x, 0.7071f, 1e-3);
    EXPECT_EQ(popup->opened, 0);
    Steps(1);
    EXPECT_FLOAT_EQ(popup->transform().localScale.x, 1.0f);
    EXPECT_FALSE(popup->isOpening);
    EXPECT_EQ(popup->opened, 1);

    auto* backImage = popup->background->GetComponent<Image>();
    // Kept from before Close, because the background fades together with the closing popup.
    const float dim = backImage->alpha();
    popup->Close();
    EXPECT_TRUE(popup->isClosing);
    EXPECT_EQ(sound->playCount(), 2);
    Steps(1);
    EXPECT_NEAR(popup->transform().localScale.x, 0.75f, 1e-4);
    EXPECT_LT(backImage->alpha(), dim);
    EXPECT_EQ(popup->closed, 0);
    Steps(1);
    EXPECT_FLOAT_EQ(popup->transform().localScale.x, 0.0f);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(popup->isClosing);
    EXPECT_EQ(popup->closed, 1);
    EXPECT_EQ(popup->background, nullptr);
    EXPECT_EQ(CountObjects("Popup Back"), 0);

    // It opens again like the first time.
    popup->Open();
    Steps(2);
    EXPECT_EQ(popup->opened, 2);
    EXPECT_EQ(CountObjects("Popup Back"), 1);
}

TEST_F(UIFixture, CloseIsIgnoredWhileAnimating) {
    auto* popup = MakePopup("Option Popup");
    popup->Open();
    // A Close during the opening is dropped, not remembered: five steps later the popup is still
    // open at full scale. An alert's answer differs, as it closes the alert once the opening ends.
    popup->Close();
    Steps(1);
    popup->Close();
    Steps(4);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(popup->transform().localScale.x, 1.0f);
    popup->Close();
    Steps(1);
    // Being ignored also means the closing is not interrupted, so the popup still ends inactive
    // and without a background.
    popup->Open();  // while closing: ignored
    Steps(2);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(CountObjects("Popup Back"), 0);
    popup->Close();  // already closed: nothing happens
    EXPECT_FALSE(popup->isClosing);
    popup->Open();
    EXPECT_TRUE(popup->isOpening);
}

TEST_F(UIFixture, BackKeyClosesEveryOpenPopupButNotAnOpeningOne) {
    auto* first = MakePopup("First Popup");
    auto* second = MakePopup("Second Popup");
    auto* late = MakePopup("Late Popup");
    first->Open();
    second->Open();
    Steps(2);
    // Opened just before the key press, so it is only one step into its two-step opening when the
    // others start to close.
    late->Open();
    PressBack();
    EXPECT_TRUE(first->isClosing);
    EXPECT_TRUE(second->isClosing);
    EXPECT_FALSE(late->isClosing);  // still opening when the key went down
    EXPECT_TRUE(Log::Contains("Closing: First Popup"));
    EXPECT_TRUE(Log::Contains("Closing: Second Popup"));
    Steps(2);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_TRUE(late->gameObject()->activeSelf());
}

TEST_F(UIFixture, BackKeyDoesNothingWhileLoadingOrFadeShows) {
    for (const char* blocking : {UIManager::kLoadingCanvas, UIManager::kFadeCanvas}) {
        auto* popup = MakePopup("Popup");
        popup->Open();
        Steps(2);
        ui->ShowCanvas(blocking);
        PressBack();
        EXPECT_FALSE(popup->isClosing) << blocking;
        ui->HideCanvas(blocking);
        // The second press, with the canvas hidden again, proves that the canvas was what held the
        // first one back.
        PressBack();
        EXPECT_TRUE(popup->isClosing) << blocking;
        // Finishes this popup's closing before the next canvas is tried.
        Steps(2);
    }
}

TEST_F(UIFixture, WhitecardSitsAboveTheOpeningPopupAndRemovesItself) {
    auto* popup = MakePopup("Reward Popup");
    popup->showWhitecard = true;
    popup->Open();
    ASSERT_NE(popup->whitecard, nullptr);
    EXPECT_EQ(popup->whitecard->name, "Whitecard");
    // On this otherwise empty canvas the background has index 0, the popup 1 and the whitecard 2.
    EXPECT_EQ(popup->whitecard->transform.GetSiblingIndex(), popup->transform().GetSiblingIndex() + 1);
    EXPECT_EQ(popup->background->transform.GetSiblingIndex(), popup->transform().GetSiblingIndex() - 1);
    Steps(10);
    EXPECT_EQ(CountObjects("Whitecard"), 0);
    EXPECT_TRUE(popup->IsOpen());
}

TEST_F(UIFixture, DestroyedOpenPopupTakesItsBackgroundAlong) {
    auto* popup = MakePopup("Popup");
    popup->Open();
    Steps(2);
    // Close never runs here. The background is a sibling of the popup, not its child, so it would
    // not go with it unless the popup's own destruction removed it.
    world.Destroy(popup->gameObject());
    Steps(2);
    EXPECT_EQ(CountObjects("Popup Back"), 0);
}
