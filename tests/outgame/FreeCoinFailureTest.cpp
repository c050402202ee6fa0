// A free-coin claim that the backend refuses after the video was watched tells the player, as any
// other failed purchase does.
#include "OutgameFixture.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
struct FreeCoin : OutgameFixture {
    void SetUp() override {
        OutgameFixture::SetUp();
        SeedReturningGuest();
        StartGame();
        Find<UIPopupNews>()->Close();
        Steps(4);
    }
};
}  // namespace

TEST_F(FreeCoin, AFailedClaimAfterTheVideoShowsThePurchaseFailure) {
    LocalizationService::Instance()->SetCurrentLanguage("en");
    backend.failures["BuyItem"] = {503, "unavailable", "down"};
    controller()->ShowFreeCoinAds();
    Seconds(0.5f);
    EXPECT_EQ(backend.Count("BuyItem"), 1);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.purchase_failed")});
}
