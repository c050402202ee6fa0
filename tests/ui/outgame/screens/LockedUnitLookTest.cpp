/*
 * Checks how the shop tells an owned unit from one still to be bought, by looking at the built
 * entry's colours, active flags and sibling order. Two units are registered and put in the
 * catalogue before the shop opens, because the entries are made from the catalogue. One loop then
 * handles both, and the owned entry leaves it early.
 */
#include "ScreensFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/outgame/screens/ListItemHero.h"
#include "ui/outgame/screens/UIPopupShop.h"
#include "ui/outgame/screens/UITabShop.h"

using namespace screens_test;

namespace {
// Drawn after (so in front of) the other object: both are children of the same entry.
bool InFront(const GameObject* front, const GameObject* back) {
    return front->parentObject() == back->parentObject() && front->transform.GetSiblingIndex() > back->transform.GetSiblingIndex();
}
// Alpha counts too: the picture must be dimmed and half transparent at most, so a dark but opaque
// one fails.
bool Greyed(const Color& c) { return c.r <= 0.5f && c.g <= 0.5f && c.b <= 0.5f && c.a <= 0.5f; }
}  // namespace

TEST_F(ScreensFixture, AShopUnitNotOwnedIsGreyedWithThePadlockAndPriceInFront) {
    LocalizationService::Instance()->SetCurrentLanguage("en");
    RegisterUnit("LockLookOwned", R"({"stat":{"cost":3,"attack":7,"maxHP":10}})");
    RegisterUnit("LockLookLocked", R"({"stat":{"cost":2,"attack":4,"maxHP":6}})");
    UnitCatalogue catalogue;
    // The arguments after the id are possession, level and price; the 300 of the locked unit
    // returns in its button text below.
    catalogue.humanUnitList = {Unit("LockLookOwned", true, 3, 500), Unit("LockLookLocked", false, 0, 300)};
    units->SetCatalogue(catalogue);
    screens.shop->OpenDefaultTypeShop();
    Steps();
    const std::vector<ListItemHero*> entries = screens.shop->lastOpenShopItemList->Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (ListItemHero* entry : entries) {
        const bool owned = entry->referencedUnit.isPossessed;
        SCOPED_TRACE(entry->referencedUnit.characterId);
        // Checked for both units, so a lock left showing on an owned one fails as well.
        EXPECT_EQ(entry->lockDisplay->activeSelf(), !owned);
        if (owned) {
            EXPECT_EQ(entry->unitThumbnail->color, Colors::kWhite);
            continue;
        }
        EXPECT_TRUE(Greyed(entry->unitThumbnail->color));
        ASSERT_TRUE(InFront(entry->lockDisplay, entry->unitThumbnail->gameObject()));
        const Image* padlock = nullptr;
        // The padlock is a child of the lock display and is recognised by its sprite, because the
        // display may hold other images.
        for (Transform* child : entry->lockDisplay->transform.children())
            if (auto* image = child->gameObject()->GetComponent<Image>(); image && image->sprite == "Lock") padlock = image;
        ASSERT_NE(padlock, nullptr);
        EXPECT_GE(padlock->color.a, 0.99f);
        EXPECT_GE(std::min({padlock->color.r, padlock->color.g, padlock->color.b}), 0.9f);  // light, not a dark veil
        EXPECT_EQ(entry->buyButtonText->text, "300 Coins");
        EXPECT_TRUE(entry->buyButton->gameObject()->activeInHierarchy());
    }
}
