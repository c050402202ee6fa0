// The quit prompt asked for by the back key, at every moment after a return from a battle: it
// stays until the player answers it.
#include "OutgameFixture.h"
#include "app/outgame/ReviewPrompt.h"
#include "match/InterSceneDataManager.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
struct QuitPrompt : OutgameFixture {
    InterSceneDataManager* inter() const { return world->Instance<InterSceneDataManager>(); }
    // Into the in-game scene and back with a result, then `steps` steps of the outgame.
    void ReturnFromBattle(int steps) {
        scenes()->LoadInGame();
        Steps(2);
        inter()->LastBattleResult = BattleResult{};
        scenes()->LoadOutGame(false);
        Steps(steps);
    }
    UIPopupAlert* QuitAlert() const {
        for (UIPopupAlert* a : Alerts())
            if (a->contentText->text == Text("UI.Message.quit_check")) return a;
        return nullptr;
    }
    static bool Showing(const UIPopupAlert* a) { return a && a->gameObject()->activeInHierarchy() && !a->isClosing; }
};
}  // namespace

TEST_F(QuitPrompt, StaysOpenUntilAnsweredWhenEverTheBackKeyComesAfterABattle) {
    // Every step of the first 4 seconds back, and with the third battle (whose review prompt
    // comes up on the return) as well as an ordinary one.
    int prompts = 0;
    for (const int playCount : {0, 2})
        for (int after = 0; after <= 80; after += 1) {
            SCOPED_TRACE("play count " + std::to_string(playCount) + ", back key " + std::to_string(after) + " steps after the return");
            TearDown();
            SetUp();
            LocalizationService::Instance()->SetCurrentLanguage("en");
            SeedReturningGuest();
            prefs->SetInt(ReviewPrompt::kPlayCountKey, playCount);
            StartGame();
            ReturnFromBattle(after);
            PressBack();
            UIPopupAlert* quit = QuitAlert();
            if (!quit) continue;  // the key went to the return's own prompt, or to nothing while covered
            ++prompts;
            Seconds(2.0f);
            ASSERT_TRUE(Showing(quit));
            EXPECT_FALSE(quit->answered());
            EXPECT_FALSE(Device::QuitRequested());
            ASSERT_TRUE(Accept(quit));
            EXPECT_TRUE(Device::QuitRequested());
        }
    EXPECT_GT(prompts, 40);
}

TEST_F(QuitPrompt, ABackKeyWhileItOpensLeavesItOpenAndOneAfterClosesIt) {
    LocalizationService::Instance()->SetCurrentLanguage("en");
    SeedReturningGuest();
    StartGame();
    for (UIPopup* popup : std::initializer_list<UIPopup*>{Find<UIPopupNews>(), Find<UIPopupDailyReward>()})
        if (popup) popup->Close();
    Seconds(1.0f);
    ASSERT_TRUE(controller()->IsIdle());
    Log::Clear();
    world->GetInput().PressKey(KeyCode::Escape);
    world->Step();
    world->GetInput().ReleaseKey(KeyCode::Escape);
    UIPopupAlert* quit = QuitAlert();
    ASSERT_TRUE(Showing(quit));
    ASSERT_TRUE(quit->isOpening);
    PressBack();  // a second press, or the same one delivered again, while the prompt opens
    Seconds(1.0f);
    EXPECT_TRUE(Showing(quit));
    EXPECT_EQ(CountLines("Closing: "), 0);
    PressBack();  // once open, the back key closes it without quitting
    Seconds(1.0f);
    EXPECT_FALSE(Showing(QuitAlert()));
    EXPECT_EQ(CountLines("Closing: "), 1);
    EXPECT_FALSE(Device::QuitRequested());
}
