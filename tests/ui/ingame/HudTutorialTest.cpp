/*
 * Checks the tutorial hint that leads a player through deploying units, from choosing a card to
 * starting the battle. StepFor is tested on its own with plain numbers; the other tests load real
 * campaign battles through Tutorial and compare the panel with the state of the roster. The
 * language is shared through the LocalizationService instance, so tests that change it set it
 * back.
 */
#include "HudFixture.h"
#include "data/CampaignDataManager.h"
#include "ui/ingame/UIViewTutorialHint.h"

namespace {
using Step = UIViewTutorialHint::Step;
constexpr const char* kPeasant = "CharacterHumanPeasant";

// Loads a campaign battle up to the point where the hint can be read. Campaign, index and the
// owned peasant are set before Load, since the battle is built from them.
struct Tutorial {
    HudFixture f{BattleType::CAMPAIGN};
    UIViewTutorialHint* hint = nullptr;

    explicit Tutorial(CampaignType campaign = CampaignType::TUTORIAL, int index = 0) {
        LocalizationService::Instance()->SetCurrentLanguage("en");
        CampaignDataManager* campaigns = f.world->Instance<CampaignDataManager>();
        campaigns->SetCurrentCamp(campaign);
        campaigns->SetCurrentCampaignIndex(index);
        f.Own(Camp::ALLIANCE, kPeasant);
        f.Load();
        // Team 2's cost rises above 0 once its units are counted; the hint is fetched only after
        // that and one further step.
        EXPECT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 2.0f));
        f.world->Step();
        hint = f.hud()->tutorialHint;
    }
    bool Shown() { return hint && HudFixture::Shown(hint->panel); }
    // The step the panel shows now, with its texts checked against the step.
    Step ShownStep() {
        EXPECT_EQ(hint->hintText->text, f.Localized(UIViewTutorialHint::KeyOf(hint->CurrentStep())));
        EXPECT_EQ(hint->stepText->text,
                  LocalizationService::Instance()->Format("UI.Tutorial.Step", {std::to_string(int(hint->CurrentStep())), "4"}));
        return hint->CurrentStep();
    }
};
}  // namespace

TEST(UIViewTutorialHint, TheStepFollowsWhatIsChosenAndWhatStands) {
    // With 15 of 20 placed, a unit of 5 still fits (15 + 5 = 20), so the hint stays at MindCost;
    // one of 10 does not, so it moves on to Start. A unit of 30 can never fit, yet with nothing
    // placed the step is still PlaceUnit.
    struct Case {
        bool chosen;
        int placed, limit, unitCost;
        Step step;
    } cases[] = {
        {false, 0, 20, 0, Step::ChooseUnit}, {true, 0, 20, 5, Step::PlaceUnit},  {true, 5, 20, 5, Step::MindCost},
        {true, 15, 20, 5, Step::MindCost},   {true, 20, 20, 5, Step::Start},     {true, 15, 20, 10, Step::Start},
        {false, 10, 20, 0, Step::Start},     {true, 0, 20, 30, Step::PlaceUnit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIViewTutorialHint::StepFor({c.chosen, c.placed, c.limit, c.unitCost}), c.step)
            << c.chosen << " " << c.placed << "/" << c.limit << " +" << c.unitCost;
}

TEST(UIViewTutorialHint, TheFirstTutorialBattleWalksThePlayerThroughTheDeployment) {
    Tutorial t;
    ASSERT_NE(t.hint, nullptr);
    ASSERT_TRUE(t.Shown());
    EXPECT_EQ(t.ShownStep(), Step::ChooseUnit);
    // The cards are there without a tab to press first.
    ButtonInfoUnitSelect* peasant = t.f.UnitButton(Camp::ALLIANCE, UnitClass::MELEE, kPeasant);
    ASSERT_TRUE(HudFixture::Shown(peasant));
    ASSERT_TRUE(peasant->button->Click());
    t.f.world->Step();
    EXPECT_EQ(t.ShownStep(), Step::PlaceUnit);

    const int limit = t.f.spawn()->Team1CostLimit();
    const int cost = t.f.world->Instance<UnitDataManager>()->GetUnitCost(Camp::ALLIANCE, kPeasant);
    ASSERT_GT(limit, cost);
    t.f.Tap(1, 2, 2);
    ASSERT_EQ(t.f.roster()->Team1TotalCost(), cost);
    EXPECT_EQ(t.ShownStep(), Step::MindCost);
    // Fills the row from x = 3, as x = 2 is taken, until one more peasant would pass the limit.
    // Each tap has to place a unit, or the total would stop growing and the loop would not end.
    for (int x = 3; t.f.roster()->Team1TotalCost() + cost <= limit; ++x) t.f.Tap(1, x, 2);
    t.f.world->Step();
    EXPECT_EQ(t.ShownStep(), Step::Start);

    ASSERT_TRUE(t.f.hud()->buttons->startButton->Click());
    t.f.world->Step();
    EXPECT_FALSE(t.Shown());
}

TEST(UIViewTutorialHint, EveryTutorialStageHasItsHintsInEachLanguageAndOtherBattlesNone) {
    for (int index = 0; index < 3; ++index) {
        Tutorial t(CampaignType::TUTORIAL, index);
        EXPECT_TRUE(t.Shown()) << index;
        // The texts do not depend on the stage, so looking them up once is enough.
        if (index > 0) continue;
        for (const char* language : {"en", "ko", "zh-CHS"}) {
            LocalizationService::Instance()->SetCurrentLanguage(language);
            for (const char* key :
                 {"UI.Tutorial.Step", "UI.Tutorial.ChooseUnit", "UI.Tutorial.PlaceUnit", "UI.Tutorial.MindCost", "UI.Tutorial.Start"})
                EXPECT_TRUE(LocalizationService::Instance()->Lookup(key).found) << language << " " << key;
        }
        LocalizationService::Instance()->SetCurrentLanguage("en");
    }
    Tutorial alliance(CampaignType::ALLIANCE, 0);
    EXPECT_FALSE(alliance.Shown());
}
