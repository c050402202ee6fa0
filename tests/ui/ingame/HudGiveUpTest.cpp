// Giving up in the HUD: the notice of a battle neither side has a unit left in, which points to
// Give up, and the question a rated battle asks before it is given up.
#include "HudFixture.h"
#include "platform/ui/Image.h"
#include "ui/ingame/HudNoUnitsNotice.h"

#include <algorithm>

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";
constexpr const char* kPeon = "CharacterOrcPeon";

MultiplayLogModel OpponentLog(bool withPeon) {
    MultiplayLogModel log;
    log.playerName = "Grimfang#0412";
    if (withPeon) {
        DeployModel peon;
        peon.characterId = kPeon;
        peon.x = 4;
        peon.y = 4;
        peon.addTime = 0.5f;
        log.deploymentList.push_back(peon);
    }
    return log;
}
}  // namespace

// A battle nobody has a unit in ends only when the player gives up: the HUD says so in a message
// (not an alert: the battle stays in view) and the glow behind Give up pulses. A battle with a unit
// on either side ends by itself, and the notice never shows.
TEST(HudNoUnitsNotice, ABattleWithoutUnitsSaysToGiveUpAndPointsToTheButton) {
    struct Case {
        const char* name;
        bool playerUnit, opponentUnit;
        bool notice;
    } cases[] = {
        {"nobody on either side", false, false, true},
        {"only the player's unit", true, false, false},
        {"only the opponent's unit", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudFixture f(BattleType::MULTIPLAYER);
        LocalizationService::Instance()->SetCurrentLanguage("en");
        MultiplayLogModel log = OpponentLog(c.opponentUnit);
        f.LoadMultiplayer(log);
        HudNoUnitsNotice* notice = f.hud()->noUnits;
        ASSERT_TRUE(notice);
        if (c.playerUnit) {
            f.Select(Camp::ALLIANCE, kFootMan);
            ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1), PlacementResult::Placed);
        }
        f.world->RunFor(1.0f);
        EXPECT_FALSE(HudFixture::Shown(notice->panel));  // nothing to say during the deployment
        f.hud()->buttons->startButton->Click();
        ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 3.0f));
        if (!c.notice) {
            bool shown = false;
            EXPECT_TRUE(f.world->RunUntil(
                [&] {
                    shown = shown || HudFixture::Shown(notice->panel) || HudFixture::Shown(notice->surrenderGlow);
                    return f.ingame()->isResultDecided;
                },
                60.0f));
            EXPECT_FALSE(shown);
            continue;
        }
        f.world->Step();
        ASSERT_TRUE(HudFixture::Shown(notice->panel));
        EXPECT_EQ(notice->messageText->text, f.Localized("UI.Message.no_units_give_up"));
        EXPECT_NE(notice->messageText->text, "UI.Message.no_units_give_up");  // a text of the table, not its key
        EXPECT_TRUE(f.Alerts().empty());
        EXPECT_TRUE(HudFixture::Shown(f.hud()->buttons->surrenderButton));
        ASSERT_TRUE(HudFixture::Shown(notice->surrenderGlow));
        // The glow pulses: it brightens and dims within one pulse, between its two bounds.
        float least = 1.0f, most = 0.0f;
        for (float t = 0; t < HudNoUnitsNotice::kPulseSeconds; t += f.world->fixedStep) {
            f.world->Step();
            least = std::min(least, notice->surrenderGlow->alpha());
            most = std::max(most, notice->surrenderGlow->alpha());
        }
        EXPECT_LT(least, 0.5f);
        EXPECT_GE(least, HudNoUnitsNotice::kLeastGlow);
        EXPECT_GT(most, 0.9f);
        f.world->RunFor(30.0f);  // the battle waits for the player, the notice with it
        EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_BATTLE);
        EXPECT_TRUE(HudFixture::Shown(notice->panel));

        f.ingame()->SurrenderGame();
        f.world->Step();
        EXPECT_FALSE(HudFixture::Shown(notice->panel));
        EXPECT_FALSE(HudFixture::Shown(notice->surrenderGlow));
        EXPECT_EQ(f.ingame()->team1Result, BattleResultType::LOSE);
    }
}

// Give up in a rated (multiplayer) battle asks first, since it counts as a loss: only its accept
// button gives up; cancelling or closing it with the back key leaves the battle running, and a
// second press while it is open asks nothing more. Campaign and sandbox battles, and a battle
// watched again, give up at once.
TEST(HudMatchButtons, GiveUpAsksFirstOnlyInARatedBattle) {
    struct Case {
        const char* name;
        BattleType type;
        bool asks;
    } cases[] = {
        {"multiplayer", BattleType::MULTIPLAYER, true},
        {"campaign", BattleType::CAMPAIGN, false},
        {"sandbox", BattleType::SANDBOX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudFixture f(c.type);
        LocalizationService::Instance()->SetCurrentLanguage("en");
        MultiplayLogModel log = OpponentLog(true);
        f.LoadMultiplayer(log);
        f.world->RunFor(1.0f);
        int reports = 0;
        f.ingame()->resultReporter = [&](const BattleResult&, const BattleRecord&, std::function<void()> done,
                                         IngameController::ReportFailure) {
            ++reports;
            done();
        };
        f.spawn()->SetTeam1CostLimit(10000);
        f.spawn()->SetTeam2CostLimit(10000);
        f.Select(Camp::ALLIANCE, kFootMan);
        ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1), PlacementResult::Placed);
        if (c.type == BattleType::SANDBOX) {
            f.Select(Camp::HORDE, kPeon);
            ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(2, 4, 8), 2), PlacementResult::Placed);
        }
        f.hud()->buttons->startButton->Click();
        ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 3.0f));
        Button* giveUp = f.hud()->buttons->surrenderButton;
        ASSERT_TRUE(HudFixture::Shown(giveUp));
        ASSERT_TRUE(giveUp->Click());
        if (!c.asks) {
            EXPECT_TRUE(f.Alerts().empty());
            EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
            EXPECT_EQ(reports, 1);
            continue;
        }
        const std::vector<std::string> question{f.Localized("UI.Message.give_up_rated")};
        auto openAlert = [&] {
            for (UIPopupAlert* a : f.world->FindObjectsOfType<UIPopupAlert>())
                if (!a->answered()) return a;
            return static_cast<UIPopupAlert*>(nullptr);
        };
        auto label = [](Button* b) { return b->gameObject()->GetComponentInChildren<Text>()->text; };
        struct Answer {
            const char* name;
            std::function<void(UIPopupAlert*)> give;
        } notGivingUp[] = {
            {"cancelled", [](UIPopupAlert* a) { a->OnCancelButton(); }},
            {"closed with the back key",
             [&](UIPopupAlert*) {
                 f.input().PressKey(KeyCode::Escape);
                 f.world->Step();
                 f.input().ReleaseKey(KeyCode::Escape);
             }},
        };
        for (const Answer& answer : notGivingUp) {
            SCOPED_TRACE(answer.name);
            f.world->RunFor(0.2f);  // the question has opened, and the battle goes on behind it
            ASSERT_EQ(f.Alerts(), question);
            UIPopupAlert* alert = openAlert();
            ASSERT_TRUE(alert && alert->acceptButton && alert->cancelButton);
            EXPECT_EQ(label(alert->acceptButton), f.Localized("UI.Ingame.GiveUp"));
            EXPECT_EQ(label(alert->cancelButton), f.Localized("UI.Common.Cancel"));
            EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_BATTLE);  // asking gives nothing up
            giveUp->Click();                                                   // asked already: no second question
            EXPECT_EQ(f.Alerts(), question);
            answer.give(alert);
            f.world->RunFor(0.3f);
            EXPECT_TRUE(f.Alerts().empty());
            EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_BATTLE);
            EXPECT_EQ(reports, 0);
            ASSERT_TRUE(giveUp->Click());  // the next press asks again
        }
        ASSERT_EQ(f.Alerts(), question);
        openAlert()->OnAcceptButton();
        EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
        EXPECT_EQ(f.ingame()->team1Result, BattleResultType::LOSE);
        EXPECT_EQ(reports, 1);

        // Watched again, the same battle is not rated: Give up ends the showing at once.
        ASSERT_TRUE(f.ingame()->WatchAgain());
        ASSERT_TRUE(f.world->RunUntil(
            [&] { return f.ingame() && f.ingame()->IsReplay() && HudFixture::Shown(f.hud()->buttons->surrenderButton); }, 3.0f));
        f.world->RunFor(0.3f);
        ASSERT_TRUE(f.hud()->buttons->surrenderButton->Click());
        EXPECT_TRUE(f.Alerts().empty());
        EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
    }
}

// Leaving a rated deployment asks first, since the match stays open and counts as lost if it is
// not fought in time: Cancel stays, Exit leaves. Other battles leave at once.
TEST(HudMatchButtons, LeavingARatedDeploymentAsksFirst) {
    for (BattleType type : {BattleType::MULTIPLAYER, BattleType::CAMPAIGN}) {
        SCOPED_TRACE(int(type));
        HudFixture f(type);
        LocalizationService::Instance()->SetCurrentLanguage("en");
        f.world->RegisterScene("Outgame", [](World& w, Scene&) { w.CreateObject("Outgame Root"); });
        MultiplayLogModel log = OpponentLog(true);
        f.LoadMultiplayer(log);
        f.world->RunFor(0.5f);
        Button* back = f.hud()->buttons->backButton;
        ASSERT_TRUE(back->Click());
        f.world->Step();
        if (type != BattleType::MULTIPLAYER) {
            EXPECT_TRUE(f.Alerts().empty());
            EXPECT_EQ(f.world->ActiveScene()->name, "Outgame");
            continue;
        }
        ASSERT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.leave_rated")});
        auto openAlert = [&] {
            for (UIPopupAlert* a : f.world->FindObjectsOfType<UIPopupAlert>())
                if (!a->answered()) return a;
            return static_cast<UIPopupAlert*>(nullptr);
        };
        openAlert()->OnCancelButton();
        f.world->RunFor(0.3f);
        EXPECT_NE(f.world->ActiveScene()->name, "Outgame");
        EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
        ASSERT_TRUE(back->Click());
        f.world->Step();
        ASSERT_TRUE(openAlert());
        EXPECT_EQ(openAlert()->acceptButton->gameObject()->GetComponentInChildren<Text>()->text, f.Localized("UI.Ingame.Exit"));
        openAlert()->OnAcceptButton();
        f.world->Step();
        EXPECT_EQ(f.world->ActiveScene()->name, "Outgame");
    }
}
