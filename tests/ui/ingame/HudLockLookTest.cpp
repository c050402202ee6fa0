/*
 * Checks how locked, open and chosen controls look, beyond whether they can be clicked. Locked and
 * chosen buttons both refuse input, so the player can tell them apart just by colours, padlock and
 * selection mark. The tests read image colours and the order of siblings, which decides what is
 * drawn on top. One unit of the epic melee group is owned, so that group holds an open card next
 * to locked ones.
 */
#include "HudFixture.h"
#include "platform/ui/Image.h"
#include "ui/SelectionMark.h"

namespace {
// Alpha is tested along with the three colour channels, so a picture that is dark but still solid
// does not count as greyed.
bool Greyed(const Color& c) { return c.r <= 0.5f && c.g <= 0.5f && c.b <= 0.5f && c.a <= 0.5f; }
}  // namespace

TEST(UIViewIngameHUD, AUnitNotOwnedIsGreyedOutBehindAnOpaquePadlock) {
    HudFixture f(BattleType::SANDBOX);
    f.Own(Camp::EPIC, "CharacterHumanGladiator");
    f.Load();
    LocalizationService::Instance()->SetCurrentLanguage("en");
    UIViewIngameHUD* hud = f.hud();
    ASSERT_TRUE(hud->deployment->campSelectButtonInfoList[2]->button->Click());
    // Counts the locked cards, so the test cannot pass on a group where the checks below never
    // ran.
    int locked = 0;
    for (ButtonInfoUnitSelect* b : hud->deployment->epicUnitGroup[0]->childButtonList) {
        SCOPED_TRACE(b->UnitClassId());
        const bool owned = b->UnitClassId() == "CharacterHumanGladiator";
        EXPECT_EQ(b->lockDisplay->activeSelf(), !owned);
        if (owned) {
            // White is the neutral tint: it leaves the picture's own colours as they are.
            EXPECT_EQ(b->unitThumbnail->color, Colors::kWhite);
            continue;
        }
        ++locked;
        EXPECT_TRUE(Greyed(b->unitThumbnail->color));
        EXPECT_EQ(b->lockDisplay->parentObject(), b->unitThumbnail->gameObject()->parentObject());
        // Siblings are drawn in index order, so the higher index puts the padlock over the
        // thumbnail. The comparison has a meaning only because both share a parent, as checked
        // above.
        EXPECT_GT(b->lockDisplay->transform.GetSiblingIndex(), b->unitThumbnail->gameObject()->transform.GetSiblingIndex());
        const Image* padlock = b->lockDisplay->GetComponent<Image>();
        ASSERT_NE(padlock, nullptr);
        EXPECT_EQ(padlock->sprite, "Lock");
        // The padlock must stay nearly opaque and not inherit the faded look of the thumbnail
        // behind it.
        EXPECT_GE(padlock->color.a, 0.99f);
    }
    EXPECT_GT(locked, 0);
}

namespace {
// Weighs the channels as the eye does, with green counting most. The weights add up to 1, so white
// gives 1.0 while pure blue gives just 0.0722.
float Brightness(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
}  // namespace

TEST(UIViewIngameHUD, TheChosenCampTabAndCardReadAsChosenNotAsLocked) {
    HudFixture f(BattleType::SANDBOX);
    f.Own(Camp::EPIC, "CharacterHumanGladiator");
    f.Load();
    UIViewIngameHUD* hud = f.hud();
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, "CharacterHumanFootMan"));
    // Takes camp tabs, class tabs and unit cards alike, as each has a selectionMark and a
    // gameObject. For an unchosen button the hidden mark is enough, and the look of the mark is
    // checked on chosen ones.
    auto expectChosen = [](auto* info, bool chosen) {
        ASSERT_NE(info->selectionMark, nullptr);
        EXPECT_EQ(info->selectionMark->IsShown(), chosen) << info->gameObject()->name;
        if (!chosen) return;
        // The mark fills the button in a colour brighter than its own and frames it.
        const Image* own = info->gameObject()->template GetComponent<Image>();
        ASSERT_NE(own, nullptr);
        // The margin of 0.1 demands a visible difference: a button of brightness 0.3 needs a fill
        // above 0.4.
        EXPECT_GT(Brightness(info->selectionMark->fill->color), Brightness(own->color) + 0.1f);
        EXPECT_GE(info->selectionMark->fill->color.a, 0.99f);
        EXPECT_TRUE(info->selectionMark->frame->activeInHierarchy());
        EXPECT_EQ(info->selectionMark->fill->gameObject()->transform.GetSiblingIndex(), 0);  // under picture and label
    };
    // Camp 0 and class 0 are the alliance and melee chosen above, so exactly one tab in each row
    // may carry the mark.
    for (int camp = 0; camp < 3; ++camp) expectChosen(hud->deployment->campSelectButtonInfoList[size_t(camp)], camp == 0);
    for (int cls = 0; cls < 4; ++cls) expectChosen(hud->deployment->classTabButtonList[size_t(cls)], cls == 0);
    UnitDataManager* units = f.world->Instance<UnitDataManager>();
    for (ButtonInfoUnitSelect* card : hud->deployment->allianceUnitGroup[0]->childButtonList) {
        SCOPED_TRACE(card->UnitClassId());
        expectChosen(card, card->UnitClassId() == "CharacterHumanFootMan");
        ASSERT_NE(card->unitCostText, nullptr);
        // The card shows a star followed by the unit's cost, so a cost of 50 reads as the star and
        // 50 without a space.
        EXPECT_EQ(card->unitCostText->text, "\u2605" + std::to_string(units->GetUnitCost(Camp::ALLIANCE, card->UnitClassId())));
        EXPECT_TRUE(HudFixture::Shown(card->unitCostText));
    }
    // The result popup, like every popup, is opaque.
    ASSERT_NE(hud->result->resultPopup, nullptr);
    EXPECT_GE(hud->result->resultPopup->gameObject()->GetComponent<Image>()->color.a, 0.999f);
    // Locked cards take no input either, but carry the padlock and no mark.
    ASSERT_TRUE(hud->deployment->campSelectButtonInfoList[2]->button->Click());
    // The mark has to move with the choice: the alliance tab loses it as the epic tab gains it.
    expectChosen(hud->deployment->campSelectButtonInfoList[0], false);
    expectChosen(hud->deployment->campSelectButtonInfoList[2], true);
    for (ButtonInfoUnitSelect* card : hud->deployment->epicUnitGroup[0]->childButtonList) {
        SCOPED_TRACE(card->UnitClassId());
        const bool owned = card->UnitClassId() == "CharacterHumanGladiator";
        EXPECT_EQ(card->button->interactable, owned);
        // Changing camp empties the unit selection, so even the owned card, which could be
        // clicked, carries no mark yet.
        expectChosen(card, false);
        EXPECT_EQ(card->unitCostText->text, "\u2605" + std::to_string(units->GetUnitCost(Camp::EPIC, card->UnitClassId())));
    }
}
