/*
 * Pins down how campaign text becomes a CampaignModel and back: the exact characters written, the
 * defaults behind absent keys, and what bad input does. The same small campaign exists as text and
 * as a model, and several tests compare the two or change a copy. Failures take two routes that
 * must stay apart. Text that is broken as a whole gives no model and an error, while a bad enemy
 * entry is dropped and named in a list of problems beside a model that still loads.
 */
#include <gtest/gtest.h>

#include "data/CampaignModel.h"
#include "data/JsonFormatter.h"

namespace {
// Compared character by character with ToJson, so key order, the number 1 for ALLIANCE and the
// ".0" on whole floats are part of the format.
const char* kExample =
    R"({"campaignType":1,"campaignTitleId":"","opponentLeaderId":"","campaignMapId":"2","costLimit":30,"boardSize":{"x":20.0,"y":20.0},"enemyDataList":[{"characterId":"CharacterOrcPeon","level":2,"x":3,"y":4,"addTime":0.0,"deleteTime":0.0}]})";

// Has to match kExample value by value. The title, the leader and the peon's two times are left
// unset, so their defaults are checked against the text as well.
CampaignModel Example() {
    CampaignModel m;
    m.campaignType = CampaignType::ALLIANCE;
    m.campaignMapId = "2";
    m.costLimit = 30;
    m.boardSize = {20.0f, 20.0f};
    DeployModel peon;
    peon.characterId = "CharacterOrcPeon";
    peon.level = 2;
    peon.x = 3;
    peon.y = 4;
    m.enemyDataList.push_back(peon);
    return m;
}
}  // namespace

TEST(CampaignModel, WritesKeysInFieldOrderAndReadsBack) {
    EXPECT_EQ(Example().ToJson(), kExample);
    auto back = CampaignModel::FromJson(kExample);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Example());

    // Values that a careless writer would damage: quotes and a backslash need escaping, 0.3f has
    // no exact binary form, and two enemies must keep their order.
    CampaignModel full = Example();
    full.campaignType = CampaignType::HORDE;
    full.campaignTitleId = "Campaign.Title.\"Hill\"";
    full.opponentLeaderId = "Grom \\ the Loud";
    full.boardSize = {12.5f, 0.3f};
    full.enemyDataList.push_back(full.enemyDataList[0]);
    full.enemyDataList[1].characterId = "CharacterOrcHogRider";
    EXPECT_EQ(*CampaignModel::FromJson(full.ToJson()), full);
    // the indented form (authoring files) reads back to the same model
    EXPECT_EQ(*CampaignModel::FromJson(JsonFormatter::FormatJson(full.ToJson())), full);
}

TEST(CampaignModel, MissingKeysKeepDefaults) {
    // The enemy has no level and must get 1, and the unknown key "note" must not make the read
    // fail.
    auto model = CampaignModel::FromJson(R"({"costLimit":12,"enemyDataList":[{"characterId":"CharacterOrcPeon","x":1,"y":2}],"note":"x"})");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->campaignType, CampaignType::TUTORIAL);
    EXPECT_EQ(model->campaignMapId, "");
    EXPECT_EQ(model->costLimit, 12);
    EXPECT_EQ(model->boardSize, glm::vec2(0.0f, 0.0f));
    ASSERT_EQ(model->enemyDataList.size(), 1u);
    EXPECT_EQ(model->enemyDataList[0].level, 1);

    // Defaults work per component: y is read as 8 while the absent x stays 0.
    auto noEnemies = CampaignModel::FromJson(R"({"campaignType":2,"boardSize":{"y":8}})");
    ASSERT_TRUE(noEnemies);
    EXPECT_TRUE(noEnemies->enemyDataList.empty());
    EXPECT_EQ(noEnemies->boardSize, glm::vec2(0.0f, 8.0f));

    // ReadJson fills an existing model: fields without keys stay as they are
    CampaignModel m = Example();
    ASSERT_TRUE(m.ReadJson(R"({"costLimit":99})"));
    EXPECT_EQ(m.costLimit, 99);
    EXPECT_EQ(m.enemyDataList, Example().enemyDataList);
    EXPECT_EQ(m.campaignMapId, "2");
}

TEST(CampaignModel, BrokenFilesAndEntriesAreReported) {
    const char* broken[] = {"{", "[]", R"({"costLimit":"30"})", R"({"boardSize":[20,20]})", R"({"boardSize":{"x":"wide"}})",
                            R"({"enemyDataList":"none"})", R"({"campaignType":1.5})",
                            // boards too large to make (before: out of memory, or minutes of work)
                            R"({"boardSize":{"x":1e6,"y":1e6}})", R"({"boardSize":{"x":1e6,"y":7}})", R"({"boardSize":{"x":-3,"y":7}})"};
    // A wrong type refuses the whole text, even a number in quotes such as "30", and a reason must
    // come with the refusal.
    for (const char* text : broken) {
        std::string error;
        EXPECT_FALSE(CampaignModel::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::vector<std::string> problems;
    // Places count from 0 in the file: the entry with the number 3 is reported as [1], although
    // "C", at [2] in the file, ends up at index 1 of the model.
    auto model = CampaignModel::FromJson(R"({"enemyDataList":[{"characterId":"A"},{"characterId":3},{"characterId":"C"}]})", nullptr,
                                         &problems);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->enemyDataList.size(), 2u);
    EXPECT_EQ(model->enemyDataList[1].characterId, "C");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "enemyDataList[1]: \"characterId\" must be a string");
}

// An enemy level outside the units' level table would overflow the level growth: such an entry is
// left out and named by its place in the file (entries that do not read keep their places).
TEST(CampaignModel, EnemyLevelsOutsideTheLevelTableAreLeftOut) {
    // Both edges of 1..12 are tried from inside and outside, then a value far beyond them.
    const struct {
        int64_t level;
        bool kept;
    } cases[] = {{1, true}, {12, true}, {0, false}, {-3, false}, {13, false}, {1000000000, false}};
    for (const auto& c : cases) {
        // The unreadable entry in front shifts the numbering: A would come first among the
        // readable entries but must still be reported as enemyDataList[1].
        const std::string text = R"({"enemyDataList":[{"characterId":3},{"characterId":"A","level":)" + std::to_string(c.level) +
                                 R"(},{"characterId":"B","level":2}]})";
        std::vector<std::string> problems;
        auto model = CampaignModel::FromJson(text, nullptr, &problems);
        ASSERT_TRUE(model) << c.level;
        std::vector<std::string> ids;
        for (const DeployModel& e : model->enemyDataList) ids.push_back(e.characterId);
        const std::vector<std::string> wantIds = c.kept ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"B"};
        EXPECT_EQ(ids, wantIds) << c.level;
        std::vector<std::string> expected = {"enemyDataList[0]: \"characterId\" must be a string"};
        if (!c.kept) expected.push_back("enemyDataList[1] (A): level " + std::to_string(c.level) + " is outside 1..12");
        EXPECT_EQ(problems, expected) << c.level;
    }
}
