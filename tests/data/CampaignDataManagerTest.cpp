/*
 * Checks how the campaign manager finds, counts and selects battles. A fixture test first writes
 * battle files into its TempContent and then calls Manager(), which builds a world, adds the
 * component and steps once, so the files must be in place before that call. A battle is chosen in
 * two parts, the camp and a zero-based index, and CurrentCampaignModel() joins them. Failed loads
 * and bad indexes are expected in the log, which is shared by the whole process and therefore
 * cleared in SetUp.
 */
#include <gtest/gtest.h>

#include "TempContent.h"
#include "data/CampaignDataManager.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {
// Builds the JSON of one battle. The enemies stand at x = 0, 1, 2 and so on and give neither y nor
// level, so the reader has to fill those in; with 0 enemies the list is an empty array.
std::string Battle(const std::string& title, int enemies = 0) {
    std::string list;
    for (int i = 0; i < enemies; ++i)
        list += std::string(i ? "," : "") + R"({"characterId":"CharacterOrcPeon","x":)" + std::to_string(i) + "}";
    // The title is pasted in without escaping, so it must not hold quotes or backslashes.
    return R"({"campaignType":1,"campaignTitleId":")" + title + R"(","costLimit":30,"boardSize":{"x":20.0,"y":20.0},"enemyDataList":[)" +
           list + "]}";
}

struct CampaignFixture : ::testing::Test {
    TempContent content;
    std::unique_ptr<World> world;
    // Call it after writing content, since the lists are read from the world made here. A second
    // call replaces the world, and pointers got from the first one are then dead.
    CampaignDataManager* Manager() {
        world = std::make_unique<World>();
        GameObject* o = world->CreateObject("Managers");
        o->AddComponent<CampaignDataManager>();
        world->Step();
        return CampaignDataManager::Instance();
    }
    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
    }
};
}  // namespace

// The number is padded to two digits but never cut, so 9 gives 09 and 100 keeps its three digits.
// The file names say human and monster where the code says ALLIANCE and HORDE.
TEST(CampaignDataManagerNames, BattleNumbersHaveAtLeastTwoDigits) {
    EXPECT_EQ(CampaignDataManager::ResourceName(CampaignType::TUTORIAL, 1), "campaign_tutorial_01");
    EXPECT_EQ(CampaignDataManager::ResourceName(CampaignType::ALLIANCE, 10), "campaign_human_10");
    EXPECT_EQ(CampaignDataManager::ResourceName(CampaignType::HORDE, 9), "campaign_monster_09");
    EXPECT_EQ(CampaignDataManager::ResourceName(CampaignType::ALLIANCE, 100), "campaign_human_100");
}

TEST_F(CampaignFixture, EachCampaignEndsAtItsFirstGap) {
    // Number 4 is left out on purpose: counting stops at 3 although file 5 exists.
    for (int n : {1, 2, 3, 5})
        content.Write("campaigns/campaign_tutorial_0" + std::to_string(n) + ".json", Battle("t" + std::to_string(n)));
    // A run of 100 files goes past the two-digit names. ResourceName builds them here because a
    // fixed "0" in front would be wrong from 10 on.
    for (int n = 1; n <= 100; ++n)
        content.Write("campaigns/" + CampaignDataManager::ResourceName(CampaignType::ALLIANCE, n) + ".json",
                      Battle("h" + std::to_string(n)));
    // Battle n gets n enemies, so the size of the enemy list also tells which battle was read.
    for (int n = 1; n <= 3; ++n)
        content.Write("campaigns/campaign_monster_0" + std::to_string(n) + ".json", Battle("m" + std::to_string(n), n));

    CampaignDataManager* m = Manager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TutorialCampaignCount(), 3);
    EXPECT_EQ(m->HumanCampaignCount(), 100);
    EXPECT_EQ(m->MonsterCampaignCount(), 3);
    EXPECT_EQ(m->TutorialCampaignList()[2].campaignTitleId, "t3");
    EXPECT_EQ(m->HumanCampaignList()[99].campaignTitleId, "h100");

    m->SetCurrentCamp(CampaignType::HORDE);
    // Indexes start at 0 while file numbers start at 1, so index 2 is campaign_monster_03 with its
    // three enemies.
    m->SetCurrentCampaignIndex(2);
    CampaignModel chosen = m->CurrentCampaignModel();
    EXPECT_EQ(chosen.campaignTitleId, "m3");
    EXPECT_EQ(chosen.enemyDataList.size(), 3u);

    m->SetCurrentCamp(CampaignType(7));  // no campaign: the tutorial
    m->SetCurrentCampaignIndex(0);
    EXPECT_EQ(m->CurrentCampaignModel().campaignTitleId, "t1");
}

TEST_F(CampaignFixture, IndexOutsideTheCampaignGivesAnEmptyBattle) {
    content.Write("campaigns/campaign_human_01.json", Battle("h1", 2));
    CampaignDataManager* m = Manager();
    m->SetCurrentCamp(CampaignType::ALLIANCE);
    // With one battle in the campaign, 1 is the first index past the end.
    for (int index : {1, -1, 1000}) {
        // Cleared in each round so that the message found below belongs to this index.
        Log::Clear();
        m->SetCurrentCampaignIndex(index);
        CampaignModel model = m->CurrentCampaignModel();
        EXPECT_EQ(model, CampaignModel()) << index;
        EXPECT_TRUE(Log::Contains("CampaignDataManager.CurrentCampaignModel: index " + std::to_string(index))) << index;
    }
    m->SetCurrentCamp(CampaignType::HORDE);  // an empty campaign
    m->SetCurrentCampaignIndex(0);
    EXPECT_TRUE(m->CurrentCampaignModel().enemyDataList.empty());
}

TEST_F(CampaignFixture, BrokenFileKeepsItsIndexAndIsNamed) {
    content.Write("campaigns/campaign_human_01.json", Battle("h1"));
    // This text stops in the middle of an object, so the whole battle is lost. The next file is
    // valid JSON with one wrong enemy, which costs only that enemy.
    content.Write("campaigns/campaign_human_02.json", "{\"costLimit\":");
    content.Write(
        "campaigns/campaign_human_03.json",
        R"({"campaignTitleId":"h3","enemyDataList":[{"characterId":"CharacterOrcPeon","level":"two"},{"characterId":"CharacterOrcPeon"}]})");
    content.Write("campaigns/campaign_human_04.json", Battle("h4", 2));
    CampaignDataManager* m = Manager();
    // Stored progress counts by index: the battles after the broken one keep theirs.
    ASSERT_EQ(m->HumanCampaignCount(), 4);
    EXPECT_EQ(m->HumanCampaignList()[0].campaignTitleId, "h1");
    EXPECT_EQ(m->HumanCampaignList()[2].campaignTitleId, "h3");
    EXPECT_EQ(m->HumanCampaignList()[2].enemyDataList.size(), 1u);  // a broken entry alone is left out
    EXPECT_EQ(m->HumanCampaignList()[3].campaignTitleId, "h4");
    // The list holds zero-based indexes, so campaign_human_02 appears as 1. The third battle is
    // not in it, because it loaded apart from one entry.
    EXPECT_EQ(m->BrokenBattles(CampaignType::ALLIANCE), std::vector<int32_t>{1});
    EXPECT_TRUE(m->BrokenBattles(CampaignType::HORDE).empty());
    EXPECT_TRUE(Log::Contains("CampaignDataManager.Load: campaign_human_02: not valid JSON"));
    EXPECT_TRUE(Log::Contains("CampaignDataManager.Load: campaign_human_03: enemyDataList[0]: \"level\" must be an integer"));
    m->SetCurrentCamp(CampaignType::ALLIANCE);
    m->SetCurrentCampaignIndex(1);
    // Loading has already logged about the broken file; clearing here proves that choosing the
    // battle logs a message too.
    Log::Clear();
    EXPECT_TRUE(m->CurrentCampaignModel().enemyDataList.empty());
    EXPECT_TRUE(Log::Contains("did not load"));
    m->SetCurrentCampaignIndex(3);
    EXPECT_EQ(m->CurrentCampaignModel().campaignTitleId, "h4");
}
