/*
 * Tests TitleConfig::Load from both sides: the shipped title folder has to load and agree with the
 * unit catalogue, and a folder with one spoiled file has to be refused. The first test reads title
 * and catalogue from the same content root, and the second overwrites one file at a time in a
 * temporary copy of the fixture title. A refusal gives an empty result and puts the cause in the
 * error string, which the second test searches.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ServerHarness.h"
#include "platform/Resources.h"

using namespace harness;
namespace fs = std::filesystem;

TEST(TitleConfig, TheShippedTitleCoversEveryUnitOfTheCatalogue) {
    std::string error;
    auto title = TitleConfig::Load(Resources::ContentRoot() + "/title", &error);
    ASSERT_TRUE(title) << error;
    auto catalogue = json::parse(*ReadFileText(Resources::ContentRoot() + "/catalogue.json"));
    size_t listed = 0;
    for (const char* list : {"humanUnitList", "monsterUnitList", "epicUnitList"})
        for (const json& u : catalogue[list]) {
            ++listed;
            const TitleUnit* unit = title->FindUnit(u["characterId"]);
            ASSERT_TRUE(unit) << u["characterId"];
            EXPECT_TRUE(title->PriceOfTier(title->MaxTierOf(*unit) + 1)) << unit->characterId;
        }
    // Each listed id was found above, so equal counts leave no room for a title unit that the
    // catalogue lacks, as long as no id is listed twice.
    EXPECT_EQ(title->units.size(), listed);
    int owned = 0;
    for (const TitleUnit& u : title->units) owned += u.ownedFromStart;
    EXPECT_EQ(owned, 7);
    ASSERT_TRUE(title->FindItem("free_coin_bundle"));
    EXPECT_EQ(title->FindItem("free_coin_bundle")->price.at("AD"), 1);
    for (const Coupon& c : title->coupons) EXPECT_GT(c.code.size(), 11u) << "the game only sends codes longer than 11 characters";
}

TEST(TitleConfig, ABrokenTitleIsRefusedWithEveryProblemNamed) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"units.json", R"({"maxLevel": 12, "priceOfTier": [100, 200]})", "priceOfTier needs"},
        {"units.json", R"({"maxLevel": 1000000000, "priceOfTier": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]})", "level table"},
        {"units.json", R"({"startTier": {"CharacterNobody": 2}, "priceOfTier": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]})",
         "CharacterNobody"},
        {"economy.json", R"({"startingBalances": {"GOLD": 5}})", "GOLD"},
        {"economy.json", R"({"dailyRewardCoins": [1, 2]})", "dailyRewardCoins"},
        {"catalog.json", R"({"items": [{"itemId": "x", "price": {}, "grants": {"CO": 1}}]})", "exactly one currency"},
        {"title.json", R"(not json)", "title.json"},
        {"title.json", R"({"reservedDisplayNames": "Admin"})", "reservedDisplayNames"},
        {"title.json", R"({"reservedDisplayNames": ["Admin", 7]})", "reservedDisplayNames"},
        {"title.json", R"({"reservedDisplayNames": ["Admin", ""]})", "reservedDisplayNames"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy of the fixture, so its overwritten file is the only
        // difference and the damage of an earlier case can't cause the refusal.
        TempFolder dir;
        fs::copy(FixtureTitle(), dir.Path(), fs::copy_options::recursive);
        ASSERT_TRUE(WriteFileText(dir.File(c.file), c.text));
        std::string error;
        EXPECT_FALSE(TitleConfig::Load(dir.Path().string(), &error)) << c.file;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << ": " << error;
    }
}
