// A whole match as the game plays it against a scripted backend: the deployment time against a
// start answer that comes late, and the commit of the deployment when the battle starts.
#include <gtest/gtest.h>

#include "ScriptedMatch.h"
#include "app/InterstitialRewardedManager.h"
#include "data/CampaignDataManager.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"
#include "match/CampaignController.h"
#include "platform/AdService.h"

namespace {
constexpr const char* kPeon = "CharacterOrcPeon";
constexpr const char* kFootMan = "CharacterHumanFootMan";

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

// The deployment is committed the moment the battle starts, by whichever way it starts, once, and
// only for the battles the backend fights again; it is the deployment the result report sends
// later, with the same seed, map and bonus, and no outcome yet. Watching the battle again commits
// and reports nothing.
TEST(MatchOverBackend, TheDeploymentIsCommittedOnceWhenTheBattleStarts) {
    enum class Start { Ready, TimeUp };
    struct Case {
        const char* name;
        BattleType type;
        Start start;
        bool bonus;  // the extra-cost video watched during the deployment
        bool committed;
    } cases[] = {
        {"campaign", BattleType::CAMPAIGN, Start::Ready, false, true},
        {"campaign with the bonus", BattleType::CAMPAIGN, Start::Ready, true, true},
        {"multiplayer, Ready", BattleType::MULTIPLAYER, Start::Ready, false, true},
        {"multiplayer, the time ran out", BattleType::MULTIPLAYER, Start::TimeUp, false, true},
        {"sandbox", BattleType::SANDBOX, Start::Ready, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAdService ads;  // outlives the world, whose manager listens to it
        AdService::Install(&ads);
        ScriptedMatch m(c.type);
        HudFixture& f = *m.f;
        m.AnswerStartWith(OpponentWithOnePeon(), 777001, 3);
        if (c.type == BattleType::CAMPAIGN) {
            f.world->Instance<CampaignDataManager>()->SetCurrentCamp(CampaignType::ALLIANCE);
            f.world->Instance<CampaignDataManager>()->SetCurrentCampaignIndex(1);
            f.inter->campaignType = CampaignType::ALLIANCE;
            f.inter->currentCampaignIdx = 1;
        }
        if (c.bonus) f.inter->gameObject()->AddComponent<InterstitialRewardedManager>();
        f.Load();
        ASSERT_TRUE(f.world->RunUntil([&] { return !m.Loading(); }, 2.0f));
        f.world->RunFor(0.5f);
        if (c.bonus) {
            ASSERT_TRUE(f.hud()->buttons->bonusCostButton->Click());
            f.world->RunFor(ads.settings.videoSeconds + 0.5f);
        }
        f.spawn()->SetTeam1CostLimit(10000);
        f.Select(Camp::ALLIANCE, kFootMan);
        ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1), PlacementResult::Placed);
        f.world->RunFor(0.5f);
        ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 2, 8), 1), PlacementResult::Placed);
        f.world->RunFor(0.5f);
        f.spawn()->DeleteOnBoard(f.tile(1, 4, 8), 1);  // removed again: in the deployment with both times
        if (c.type == BattleType::SANDBOX) {
            f.spawn()->SetTeam2CostLimit(10000);
            f.Select(Camp::HORDE, kPeon);
            ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(2, 4, 8), 2), PlacementResult::Placed);
        }
        if (c.start == Start::Ready)
            f.hud()->buttons->startButton->Click();
        else
            f.ingame()->maxTime = 4.0f;
        ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 10.0f));
        f.world->RunFor(0.5f);
        ASSERT_EQ(m.backend.Count("fn:gameCommit"), c.committed ? 1 : 0);

        f.ingame()->SurrenderGame();
        ASSERT_TRUE(f.world->RunUntil([&] { return m.backend.Count("fn:gameComplete") == 1; }, 2.0f));
        f.world->RunFor(0.5f);
        EXPECT_EQ(m.backend.Count("fn:gameCommit"), c.committed ? 1 : 0);
        if (c.committed) {
            const auto json = m.SentRecordJson("gameCommit");
            ASSERT_TRUE(json && json->is_object());
            EXPECT_EQ((*json)["result"], "");
            EXPECT_EQ((*json)["frames"], 0);
            EXPECT_EQ((*json)["surrenderFrame"], -1);
            const auto committed = m.SentRecord("gameCommit");
            const auto completed = m.SentRecord("gameComplete");
            ASSERT_TRUE(committed && completed);
            EXPECT_EQ(committed->seed, 777001);
            EXPECT_EQ(committed->map, c.type == BattleType::MULTIPLAYER ? 3 : f.world->Instance<CampaignController>()->MapNumber());
            EXPECT_EQ(committed->bonusCost, c.bonus ? BattleRules::kExtraCostBonus : 0);
            ASSERT_EQ(committed->deploymentList.size(), 2u);
            EXPECT_GT(committed->deploymentList[0].deleteTime, committed->deploymentList[0].addTime);
            EXPECT_GT(completed->surrenderFrame, 0);
            // The result report sends the same battle, now with its outcome.
            BattleRecord outcomeLeftOut = *completed;
            outcomeLeftOut.result = "DRAW";
            outcomeLeftOut.frames = 0;
            outcomeLeftOut.surrenderFrame = -1;
            EXPECT_EQ(*committed, outcomeLeftOut);
        }

        // Watched again: the battle is fought from its record, and nothing goes to the backend.
        const size_t calls = m.backend.calls.size();
        ASSERT_TRUE(f.ingame()->WatchAgain());
        f.world->RunFor(0.2f);
        ASSERT_TRUE(f.ingame() && f.ingame()->IsReplay());
        ASSERT_TRUE(f.world->RunUntil([&] { return f.ingame()->isResultDecided; }, 20.0f));
        EXPECT_EQ(m.backend.calls.size(), calls);
        AdService::Install(nullptr);
    }
}

// A backend that does not take the commit (one that does not know it yet, or cannot be reached)
// changes nothing for the match: no retry, no alert, the battle goes on and its result report
// carries the whole battle. Only a game of other rules or content is told so, without leaving.
TEST(MatchOverBackend, AFailedCommitChangesNothingButAnOutdatedGameIsTold) {
    struct Case {
        const char* name;
        BackendError error;
        bool told;
    } cases[] = {
        {"an unknown function", {404, "not_found", "CallServerFunction: unknown function gameCommit"}, false},
        {"no answer", {0, "network", "gameCommit: the server cannot be reached"}, false},
        {"another version", {409, "update_required", "UI.Message.update_required"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMatch m(BattleType::MULTIPLAYER);
        HudFixture& f = *m.f;
        LocalizationService::Instance()->SetCurrentLanguage("en");
        m.AnswerStartWith(OpponentWithOnePeon());
        m.backend.failures["fn:gameCommit"] = c.error;
        f.Load();
        ASSERT_TRUE(f.world->RunUntil([&] { return !m.Loading(); }, 2.0f));
        f.Select(Camp::ALLIANCE, kFootMan);
        ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1), PlacementResult::Placed);
        f.hud()->buttons->startButton->Click();
        ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 10.0f));
        f.world->RunFor(5.0f);
        EXPECT_EQ(m.backend.Count("fn:gameCommit"), 1);
        EXPECT_EQ(f.Alerts(), c.told ? std::vector<std::string>{f.Localized("UI.Message.update_required")} : std::vector<std::string>{});
        EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_BATTLE);

        f.ingame()->SurrenderGame();
        ASSERT_TRUE(f.world->RunUntil([&] { return f.hud()->result->resultPopup->IsOpen(); }, 2.0f));
        const auto completed = m.SentRecord("gameComplete");
        ASSERT_TRUE(completed);
        EXPECT_EQ(completed->deploymentList.size(), 1u);
    }
}
