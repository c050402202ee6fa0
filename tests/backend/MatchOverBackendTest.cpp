// A whole match as the game plays it against a scripted backend: the deployment time against a
// start answer that comes late.
#include <gtest/gtest.h>

#include "ScriptedMatch.h"
#include "match/BattleController.h"

namespace {
constexpr const char* kPeon = "CharacterOrcPeon";

MultiplayLogModel OpponentWithOnePeon() {
    MultiplayLogModel log;
    log.playerName = "Grimfang#0412";
    DeployModel peon;
    peon.characterId = kPeon;
    peon.x = 4;
    peon.y = 4;
    peon.addTime = 3.0f;
    log.deploymentList.push_back(peon);
    return log;
}
}  // namespace

// The multiplayer deployment time runs only while the deployment is on screen: however late the
// backend answers the start (slowly, or after a network drop, its quiet retries and the player's
// "Retry"), the player gets the whole time once the opponent shows, and the battle does not start
// by itself before that time is up.
TEST(MatchOverBackend, TheDeploymentTimeStartsWhenTheOpponentShows) {
    struct Case {
        const char* name;
        bool dropped;  // false: one answer, 40 s late
    } cases[] = {{"a slow answer", false}, {"a network drop", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMatch m(BattleType::MULTIPLAYER);
        HudFixture& f = *m.f;
        LocalizationService::Instance()->SetCurrentLanguage("en");
        m.AnswerStartWith(OpponentWithOnePeon());
        if (c.dropped)
            m.backend.failures["fn:gameStart"] = {0, "network", "gameStart: the server cannot be reached"};
        else
            m.Delay("gameStart", 40.0f);
        f.Load();
        BattleController* battle = f.world->Instance<BattleController>();
        f.world->RunFor(39.5f);  // all but the last moments of the wait
        ASSERT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
        EXPECT_EQ(battle->timePassedInDeploy, 0.0f);
        EXPECT_EQ(f.hud()->status->timerText->text, "55");
        EXPECT_EQ(f.hud()->status->enmeyName->text, "");  // nobody shown yet
        if (c.dropped) {
            EXPECT_EQ(m.backend.Count("fn:gameStart"), 1 + IngameController::kQuietRetries);
            ASSERT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.network")});
            m.backend.failures.clear();
            f.world->FindObjectOfType<UIPopupAlert>()->OnAcceptButton();
        } else {
            EXPECT_TRUE(m.Loading());
        }

        ASSERT_TRUE(f.world->RunUntil([&] { return f.hud()->status->enmeyName->text == "Grimfang"; }, 5.0f));
        EXPECT_FALSE(m.Loading());
        EXPECT_EQ(battle->timePassedInDeploy, 0.0f);
        EXPECT_EQ(f.hud()->status->timerText->text, "55");
        // The opponent's peon stands 3 s into the deployment, not at once.
        f.world->RunFor(2.5f);
        EXPECT_EQ(f.roster()->Team2TotalCost(), 0);
        ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 1.0f));
        f.world->RunFor(54.5f - 3.0f);
        EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
        EXPECT_EQ(f.hud()->status->timerText->text, "0");
        ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 0.5f));
        EXPECT_GE(battle->timePassedInDeploy, f.ingame()->maxTime);
    }
}
