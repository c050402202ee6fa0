#include <gtest/gtest.h>

#include "data/CampaignDataManager.h"
#include "data/MultiplayLogModel.h"
#include "data/UnitCatalogue.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "units/UnitTemplate.h"

// The authored content read through the game's own readers: nothing may be left out.
TEST(ShippedContent, CatalogueRecordsAllHaveTemplates) {
    std::string error;
    std::vector<std::string> problems;
    auto catalogue = UnitCatalogue::Load(&error, problems);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (Camp camp : {Camp::ALLIANCE, Camp::HORDE, Camp::EPIC})
        for (const UnitModel& model : *catalogue->List(camp)) EXPECT_NE(UnitTemplate::Find(model.characterId), nullptr) << model.characterId;
    for (const char* id : {"CharacterHumanPeasant", "CharacterHumanFootMan", "CharacterElfArcher", "CharacterHumanCavalry"})
        EXPECT_EQ(catalogue->CampOf(id), Camp::ALLIANCE) << id;
    for (const char* id : {"CharacterOrcPeon", "CharacterOrcHogRider", "CharacterOrcJavelin"}) EXPECT_EQ(catalogue->CampOf(id), Camp::HORDE) << id;
}

TEST(ShippedContent, CampaignFilesAndPlayLogsReadWithoutProblems) {
    for (const std::string& name : Resources::List("campaigns")) {
        std::string error;
        std::vector<std::string> problems;
        auto model = CampaignModel::FromJson(Resources::LoadText(name).value_or(""), &error, &problems);
        ASSERT_TRUE(model) << name << ": " << error;
        EXPECT_TRUE(problems.empty()) << name << ": " << problems.front();
        for (const DeployModel& entry : model->enemyDataList) EXPECT_NE(UnitTemplate::Find(entry.characterId), nullptr) << name;
        // the stored form is the game's own written form
        EXPECT_EQ(*CampaignModel::FromJson(model->ToJson()), *model) << name;
    }
    for (const std::string& name : Resources::List("playlogs")) {
        std::string error;
        std::vector<std::string> problems;
        auto log = MultiplayLogModel::FromJson(Resources::LoadText(name).value_or(""), &error, &problems);
        ASSERT_TRUE(log) << name << ": " << error;
        EXPECT_TRUE(problems.empty()) << name << ": " << problems.front();
        EXPECT_EQ(*MultiplayLogModel::FromJson(log->ToJson()), *log) << name;
    }
}
