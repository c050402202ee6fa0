// Giving up in the HUD: the notice of a battle neither side has a unit left in, which points to
// Give up.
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
