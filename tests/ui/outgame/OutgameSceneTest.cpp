// The outgame scene among the game's real scenes: a sandbox battle from the main page and back.
#include "OutgameFixture.h"
#include "app/GameScenes.h"
#include "match/InterSceneDataManager.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPopupOption.h"
#include "ui/outgame/screens/UIPopupNews.h"

TEST_F(OutgameFixture, TheMainPageStartsARealBattleAndTheOutgameComesBack) {
    GameScenes::Register(*world);
    OutgameSceneBuilder::Register(*world);
    SeedReturningGuest();
    StartGame();
    ASSERT_EQ(world->FindObjectsOfType<ServerNetworkManager>(true).size(), 1u);
    ASSERT_EQ(world->FindObjectsOfType<OutgameController>(true).size(), 1u);
    Find<UIPopupNews>()->Close();
    Seconds(1.0f);

    GameObject* sandbox = Find<UIPageMain>()->gameObject()->FindChild("Sandbox Button");
    ASSERT_TRUE(sandbox->GetComponent<Button>()->Click());
    Seconds(1.0f);
    EXPECT_EQ(ActiveScene(), "Ingame");
    EXPECT_EQ(world->Instance<InterSceneDataManager>()->CurrentBattleType, BattleType::SANDBOX);
    Seconds(1.0f);

    scenes()->LoadOutGame(false);  // as the battle's back button does
    Steps(30);
    EXPECT_EQ(ActiveScene(), "Outgame");
    EXPECT_EQ(world->FindObjectsOfType<ServerNetworkManager>(true).size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<UIPopupOption>(true).size(), 1u);
    EXPECT_FALSE(IsOpen<UIPopupNews>());  // entered from a battle
    EXPECT_FALSE(Loading());
}
