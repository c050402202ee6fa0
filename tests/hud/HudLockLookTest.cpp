/*
 * Opens the epic unit list with a single unit owned and checks how the buttons of owned and locked
 * units look.
 */
#include "HudFixture.h"
#include "platform/ui/Image.h"

namespace {
// Alpha counts too: an opaque grey does not pass.
bool Greyed(const Color& c) { return c.r <= 0.5f && c.g <= 0.5f && c.b <= 0.5f && c.a <= 0.5f; }
}  // namespace

TEST(UIViewIngameHUD, AUnitNotOwnedIsGreyedOutBehindAnOpaquePadlock) {
    HudFixture f(BattleType::SANDBOX);
    // Set before Load, so the screen starts with this ownership.
    f.Own(Camp::EPIC, "CharacterHumanGladiator");
    f.Load();
    LocalizationService::Instance()->SetCurrentLanguage("en");
    UIViewIngameHUD* hud = f.hud();
    ASSERT_TRUE(hud->campSelectButtonInfoList[2]->button->Click());
    ASSERT_TRUE(hud->classTabButtonList[0]->button->Click());
    int locked = 0;
    for (ButtonInfoUnitSelect* b : hud->epicUnitGroup[0]->childButtonList) {
        SCOPED_TRACE(b->UnitClassId());
        const bool owned = b->UnitClassId() == "CharacterHumanGladiator";
        EXPECT_EQ(b->lockDisplay->activeSelf(), !owned);
        if (owned) {
            EXPECT_EQ(b->unitThumbnail->color, Colors::kWhite);
            continue;
        }
        ++locked;
        EXPECT_TRUE(Greyed(b->unitThumbnail->color));
        EXPECT_EQ(b->lockDisplay->parentObject(), b->unitThumbnail->gameObject()->parentObject());
        // Sibling indexes compare only under one parent, hence the check before. The padlock must
        // come after the thumbnail to lie over it.
        EXPECT_GT(b->lockDisplay->transform.GetSiblingIndex(), b->unitThumbnail->gameObject()->transform.GetSiblingIndex());
        const Image* padlock = b->lockDisplay->GetComponent<Image>();
        ASSERT_NE(padlock, nullptr);
        EXPECT_EQ(padlock->sprite, "Lock");
        EXPECT_GE(padlock->color.a, 0.99f);
    }
    // Without a locked unit the loop would have checked no padlock at all.
    EXPECT_GT(locked, 0);
}
