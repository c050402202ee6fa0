/*
 * Loads a UnitDataManager from a catalogue, unit templates and locale text written under a
 * temporary content root, and checks its lists and its lookups by camp and unit id. The content
 * has to be on disk before the manager is added, because the lists are already filled when
 * AddComponent returns. The lists hand out the live records, so a test changes a record in place
 * and the lookups see it. The last test builds its own worlds, since it needs the catalogue
 * missing or damaged at the moment of loading.
 */
#include <gtest/gtest.h>

#include "TempContent.h"
#include "data/UnitDataManager.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "units/UnitTemplate.h"

namespace {
// The peasant is listed twice so that a lookup can show which record it takes, and
// CharacterOrcGhost has no template file in the fixture. Level and isPossessed are left out
// throughout, so the records show their defaults.
const char* kCatalogue = R"({
  "humanUnitList": [
    {"characterId": "CharacterHumanPeasant", "isNew": true},
    {"characterId": "CharacterHumanFootMan", "isHidden": true},
    {"characterId": "CharacterHumanPeasant", "isNew": false}
  ],
  "monsterUnitList": [ {"characterId": "CharacterOrcPeon"}, {"characterId": "CharacterOrcGhost"} ],
  "epicUnitList": [ {"characterId": "CharacterEpicDragon"} ]
})";

struct CatalogueFixture : ::testing::Test {
    // Declared before the world, so it is destroyed after it: the world goes while its content
    // root still exists.
    TempContent content;
    std::unique_ptr<World> world;
    // Not owned: the component belongs to an object of the world and is valid only as long as the
    // world is.
    UnitDataManager* m = nullptr;

    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        content.Write("catalogue.json", kCatalogue);
        content.Write("units/CharacterHumanPeasant.json", R"({"stat":{"cost":5}})");
        content.Write("units/CharacterHumanFootMan.json", R"({"stat":{"cost":12,"characterSizeType":1}})");
        content.Write("units/CharacterOrcPeon.json", R"({"stat":{"cost":6}})");
        content.Write("units/CharacterEpicDragon.json", R"({"stat":{"cost":90,"characterSizeType":2}})");
        content.Write("locale/en.json", R"({"Unit.CharacterHumanPeasant":"Peasant","Unit.CharacterOrcPeon":"Peon"})");
        // Created only after the last Write, so that the manager finds the complete content.
        world = std::make_unique<World>();
        world->CreateObject("Managers")->AddComponent<UnitDataManager>();
        world->Step();
        m = UnitDataManager::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use m without
        // checking it.
        ASSERT_NE(m, nullptr);
    }
};
}  // namespace

TEST_F(CatalogueFixture, ListsKeepTheAuthoredOrderAndFlags) {
    // Three entries, not two: the repeated peasant stays in the list.
    ASSERT_EQ(m->HumanUnitList().size(), 3u);
    EXPECT_EQ(m->HumanUnitList()[1].characterId, "CharacterHumanFootMan");
    EXPECT_TRUE(m->HumanUnitList()[0].isNew);
    EXPECT_TRUE(m->HumanUnitList()[1].isHidden);
    // The catalogue gives neither value, so a record starts at level 1 and not possessed.
    EXPECT_EQ(m->HumanUnitList()[0].level, 1);
    EXPECT_FALSE(m->HumanUnitList()[0].isPossessed);
    EXPECT_EQ(m->MonsterUnitList().size(), 2u);
    EXPECT_EQ(m->EpicUnitList().size(), 1u);
    // A camp value without a list gives a null pointer, not an empty list, so callers must check
    // it.
    EXPECT_EQ(m->UnitList(Camp(3)), nullptr);
}

TEST_F(CatalogueFixture, LookupsUseTheFirstRecordOfTheCampsList) {
    m->HumanUnitList()[0].isPossessed = true;
    m->HumanUnitList()[0].level = 4;
    m->HumanUnitList()[2].level = 9;  // a later duplicate is never used
    EXPECT_TRUE(m->CheckUnitPossesiion(Camp::ALLIANCE, "CharacterHumanPeasant"));
    EXPECT_EQ(m->GetUnitLv(Camp::ALLIANCE, "CharacterHumanPeasant"), 4);
    // The cost is the template's 5 although the record is at level 4: the level does not scale it.
    EXPECT_EQ(m->GetUnitCost(Camp::ALLIANCE, "CharacterHumanPeasant"), 5);
    EXPECT_EQ(m->GetUnitCost(Camp::EPIC, "CharacterEpicDragon"), 90);
    ASSERT_NE(m->GetUnitTemplate(Camp::ALLIANCE, "CharacterHumanFootMan"), nullptr);
    EXPECT_EQ(m->GetUnitTemplate(Camp::ALLIANCE, "CharacterHumanFootMan")->SizeType(), CharacterSizeType::MEDIUM);
    // The name comes from the locale text under "Unit." plus the id, not from the catalogue or the
    // template.
    EXPECT_EQ(m->GetUnitClassName(Camp::ALLIANCE, "CharacterHumanPeasant"), "Peasant");
    EXPECT_EQ(m->GetUnitClassName(Camp::HORDE, "CharacterOrcPeon"), "Peon");

    // a level of 0 (not owned) fights at 1, the list keeps the 0
    m->MonsterUnitList()[0].level = 0;
    EXPECT_EQ(m->GetUnitLv(Camp::HORDE, "CharacterOrcPeon"), 1);
    EXPECT_EQ(m->MonsterUnitList()[0].level, 0);
}

TEST_F(CatalogueFixture, MissingRecordsGiveNeutralResults) {
    struct Case {
        Camp camp;
        const char* id;
    };
    const Case cases[] = {{Camp::HORDE, "CharacterHumanPeasant"},     // listed, but under another camp
                          {Camp::ALLIANCE, "characterhumanpeasant"},  // identifiers compare exactly
                          {Camp::ALLIANCE, "CharacterNobody"},
                          {Camp(5), "CharacterHumanPeasant"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m->GetUnitTemplate(c.camp, c.id), nullptr);
        EXPECT_FALSE(m->CheckUnitPossesiion(c.camp, c.id));
        EXPECT_EQ(m->GetUnitCost(c.camp, c.id), 0);
        // -1 means that there is no such record. It cannot be mistaken for a unit not owned, whose
        // level 0 is reported as 1.
        EXPECT_EQ(m->GetUnitLv(c.camp, c.id), -1);
        EXPECT_EQ(m->GetUnitClassName(c.camp, c.id), "");
    }
    // listed without a template file: no template and cost 0, but level and ownership from the record
    EXPECT_EQ(m->GetUnitTemplate(Camp::HORDE, "CharacterOrcGhost"), nullptr);
    EXPECT_EQ(m->GetUnitCost(Camp::HORDE, "CharacterOrcGhost"), 0);
    EXPECT_EQ(m->GetUnitLv(Camp::HORDE, "CharacterOrcGhost"), 1);
}

// The first lookup stores the template in the record and later lookups return that one. Clearing
// the template cache and deleting the file would expose a second load, which would end with no
// template and cost 0, as for CharacterOrcGhost.
TEST_F(CatalogueFixture, TemplateIsLoadedOncePerRecord) {
    auto first = m->GetUnitTemplate(Camp::ALLIANCE, "CharacterHumanPeasant");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m->HumanUnitList()[0].characterTemplate, first);
    // a reload would build a new template now: the record keeps the first one
    Resources::ClearTemplates();
    content.Remove("units/CharacterHumanPeasant.json");
    EXPECT_EQ(m->GetUnitTemplate(Camp::ALLIANCE, "CharacterHumanPeasant"), first);
    EXPECT_EQ(m->GetUnitCost(Camp::ALLIANCE, "CharacterHumanPeasant"), 5);
}

// Goes through three states of the catalogue: absent, one list of the wrong type, and single bad
// records. Each block has its own world, so its manager reads the catalogue as it stands then, and
// the lists are checked without a step.
TEST(UnitDataManagerLoading, BrokenCatalogueLeavesEmptyListsOrDropsRecords) {
    Log::SetSink({});
    TempContent content;
    {
        // The log is shared by the whole process. Without clearing it, a message from an earlier
        // load could satisfy the check below.
        Log::Clear();
        World world;
        auto* m = world.CreateObject("Managers")->AddComponent<UnitDataManager>();
        EXPECT_TRUE(m->HumanUnitList().empty());
        EXPECT_TRUE(Log::Contains("UnitDataManager.LoadCatalogue: catalogue.json: cannot be read"));
    }
    content.Write("catalogue.json",
                  R"({"humanUnitList": [{"characterId": "A"}, {"isNew": true}, {"characterId": "B", "level": "one"}], "epicUnitList": 4})");
    {
        Log::Clear();
        World world;
        auto* m = world.CreateObject("Managers")->AddComponent<UnitDataManager>();
        // One list of the wrong type empties the others too: even the well-formed record "A" is
        // not kept.
        EXPECT_TRUE(m->HumanUnitList().empty());
        EXPECT_TRUE(Log::Contains("catalogue.json: \"epicUnitList\" must be an array"));
    }
    content.Write("catalogue.json", R"({"humanUnitList": [{"characterId": "A"}, {"isNew": true}, {"characterId": "B", "level": "one"}]})");
    {
        Log::Clear();
        World world;
        auto* m = world.CreateObject("Managers")->AddComponent<UnitDataManager>();
        // With the wrong list gone, bad records are dropped one by one: "A" stays, the second has
        // no id and the third has text as its level. The indexes in the messages are the positions
        // in the file, so the third is still humanUnitList[2].
        ASSERT_EQ(m->HumanUnitList().size(), 1u);
        EXPECT_EQ(m->HumanUnitList()[0].characterId, "A");
        EXPECT_TRUE(Log::Contains("catalogue.json: humanUnitList[1]: \"characterId\" is missing or empty"));
        EXPECT_TRUE(Log::Contains("catalogue.json: humanUnitList[2]: \"level\" must be an integer"));
    }
}
