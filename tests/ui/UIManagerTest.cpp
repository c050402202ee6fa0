/*
 * Checks that canvases are found by name and that an alert answers at most once, closes and leaves
 * no object behind. ShowAlert builds the alert under a popup canvas; a button or the back key then
 * leads to its closing, and later steps play the animation and remove it. Opening and closing take
 * two steps each, hence the repeated Steps(2). Callbacks count into locals, so a doubled or
 * unwanted call shows as a wrong number.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIFixture.h"
#include "ui/UIPopupAlert.h"

TEST_F(UIFixture, CanvasesShowHideAndWarnWhenMissing) {
    EXPECT_EQ(UIManager::Instance(), ui);
    EXPECT_TRUE(ui->IsCanvasShowing("Popup Canvas"));
    EXPECT_FALSE(ui->IsCanvasShowing("Loading Canvas"));
    ui->ShowCanvas("Loading Canvas");
    EXPECT_TRUE(ui->IsCanvasShowing("Loading Canvas"));
    EXPECT_TRUE(canvases.loadingCanvas->gameObject()->activeSelf());
    ui->HideCanvas("Loading Canvas");
    EXPECT_FALSE(canvases.loadingCanvas->IsShowing());
    EXPECT_TRUE(canvases.loadingCanvas->gameObject()->activeSelf());  // object and scripts stay active

    ui->ShowCanvas("HUD Canvas");
    EXPECT_TRUE(Log::Contains("The canvas with name of HUD Canvasisn't exist."));
    EXPECT_FALSE(ui->IsCanvasShowing("HUD Canvas"));
    // Fade lies between the ordinary popup canvas and the two canvases that must outrank it. How
    // those two compare with each other is left open.
    EXPECT_LT(canvases.popupCanvas->sortingOrder, canvases.fadeCanvas->sortingOrder);
    EXPECT_LT(canvases.fadeCanvas->sortingOrder, canvases.popupCanvasOverFade->sortingOrder);
    EXPECT_LT(canvases.fadeCanvas->sortingOrder, canvases.loadingCanvas->sortingOrder);
}

TEST_F(UIFixture, AlertWithCancelHasTwoButtonsAndAcceptCallsOnceThenGoes) {
    int accepted = 0, cancelled = 0;
    UIPopupAlert* alert = ui->ShowAlert(
        "Buy?", [&] { ++accepted; }, [&] { ++cancelled; });
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->gameObject()->name, "Alert Popup 2");
    EXPECT_EQ(alert->gameObject()->parentObject(), canvases.popupCanvas->gameObject());
    EXPECT_EQ(alert->contentText->text, "Buy?");
    ASSERT_NE(alert->cancelButton, nullptr);
    // Lets the opening finish first, so the press below starts the closing at once instead of
    // being held until the opening ends.
    Steps(2);
    EXPECT_TRUE(alert->acceptButton->Click());
    alert->OnAcceptButton();  // a second press while it closes
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(cancelled, 0);
    Steps(2);
    EXPECT_EQ(CountObjects("Alert Popup 2"), 0);
    EXPECT_EQ(CountObjects("Popup Back"), 0);
    EXPECT_EQ(accepted, 1);
}

TEST_F(UIFixture, AlertWithoutCancelHasOneButtonAndIsTopmost) {
    // An older sibling, so that being the last child proves the alert was put on top and is not
    // just the only child.
    world.CreateObject("Page", canvases.popupCanvas->gameObject());
    int accepted = 0;
    UIPopupAlert* alert = ui->ShowAlert(
        "Done", [&] { ++accepted; }, nullptr);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->gameObject()->name, "Alert Popup 1");
    EXPECT_EQ(alert->cancelButton, nullptr);
    EXPECT_EQ(alert->gameObject()->FindChild("Cancel Button"), nullptr);
    auto& children = canvases.popupCanvas->transform().children();
    EXPECT_EQ(children.back()->gameObject(), alert->gameObject());
    Steps(2);
    // Called directly because a one-button alert has no cancel button to click.
    alert->OnCancelButton();  // no cancel action: only closes
    Steps(2);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(CountObjects("Alert Popup 1"), 0);
}

TEST_F(UIFixture, AnswerDuringTheOpeningClosesWhenItEnds) {
    int accepted = 0;
    UIPopupAlert* alert = ui->ShowAlert(
        "Fast", [&] { ++accepted; }, nullptr);
    // Both clicks come before any step. The first runs the callback at once, the second is
    // dropped, and the closing waits: two steps end the opening and set isClosing, two more remove
    // the alert.
    alert->acceptButton->Click();
    alert->acceptButton->Click();
    EXPECT_EQ(accepted, 1);
    Steps(2);
    EXPECT_TRUE(alert->isClosing);
    Steps(2);
    EXPECT_EQ(CountObjects("Alert Popup 1"), 0);
    EXPECT_EQ(accepted, 1);
}

TEST_F(UIFixture, BackKeyClosesAnAlertWithoutCallbacks) {
    // One counter serves both callbacks, so zero proves that neither of them ran.
    int calls = 0;
    ui->ShowAlert(
        "Quit?", [&] { ++calls; }, [&] { ++calls; });
    Steps(2);
    PressBack();
    Steps(2);
    EXPECT_EQ(CountObjects("Alert Popup 2"), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(UIFixture, AlertsNeedTheirCanvas) {
    UIPopupAlert* over = ui->ShowAlert("Maintenance", nullptr, nullptr, true);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->gameObject()->parentObject(), canvases.popupCanvasOverFade->gameObject());
    // With its canvas gone, ShowAlert must return null and drop the callback for good; the five
    // steps below would expose a late call.
    world.DestroyImmediate(canvases.popupCanvasOverFade->gameObject());
    int calls = 0;
    EXPECT_EQ(ui->ShowAlert(
                  "Lost", [&] { ++calls; }, nullptr, true),
              nullptr);
    Steps(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(UIFixture, LocalizedAlertUsesTheCurrentLanguageOnThePopupCanvas) {
    // Set before the alert is made, because its texts are read straight away without a step in
    // between.
    LocalizationService::Instance()->SetCurrentLanguage("ko");
    UIPopupAlert* alert = ui->ShowAlertLocalized("UI.Message.cost_limit", nullptr, nullptr);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->contentText->text, "이 유닛을 배치할 비용이 부족합니다.");
    EXPECT_EQ(alert->gameObject()->parentObject(), canvases.popupCanvas->gameObject());
    auto* label = alert->acceptButton->gameObject()->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "확인");
}

TEST_F(UIFixture, PlainOpenOfAnAlertOnlyWarns) {
    GameObject* object = world.CreateObject("Alert", canvases.popupCanvas->gameObject());
    object->SetActive(false);
    // Built by hand, without ShowAlert, so it has no text or actions. Open must then leave the
    // object inactive and create no background.
    auto* alert = object->AddComponent<UIPopupAlert>();
    alert->Open();
    EXPECT_TRUE(Log::Contains("UIPopupAlert shouldn't be open without parameters"));
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(CountObjects("Popup Back"), 0);
}
