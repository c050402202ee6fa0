/*
 * Reads the game's own catalogue, campaigns, play logs and unit files through the same readers as
 * the game and expects no problems. The first two tests check that everything loads and that the
 * units named there have templates. The last one writes the records again and compares them with
 * the stored JSON. The readers drop broken entries without failing, so the tests look at the
 * problems list as well as the result.
 */
#include <gtest/gtest.h>

#include "data/CampaignDataManager.h"
#include "data/JsonFields.h"
#include "data/MultiplayLogModel.h"
#include "data/UnitCatalogue.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "units/CharacterStat.h"
#include "units/UnitTemplate.h"

// The authored content read through the game's own readers: nothing may be left out.
TEST(ShippedContent, CatalogueRecordsAllHaveTemplates) {
    std::string error;
    std::vector<std::string> problems;
    auto catalogue = UnitCatalogue::Load(&error, problems);
    // Stops here on failure, because the catalogue is dereferenced below.
    ASSERT_TRUE(catalogue) << error;
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (Camp camp : {Camp::ALLIANCE, Camp::HORDE, Camp::EPIC})
        for (const UnitModel& model : *catalogue->List(camp))
            EXPECT_NE(UnitTemplate::Find(model.characterId), nullptr) << model.characterId;
    // Samples from both sides guard against a unit being filed in the wrong camp, which the
    // template check above would not notice.
    for (const char* id : {"CharacterHumanPeasant", "CharacterHumanFootMan", "CharacterElfArcher", "CharacterHumanCavalry"})
        EXPECT_EQ(catalogue->CampOf(id), Camp::ALLIANCE) << id;
    for (const char* id : {"CharacterOrcPeon", "CharacterOrcHogRider", "CharacterOrcJavelin"})
        EXPECT_EQ(catalogue->CampOf(id), Camp::HORDE) << id;
}

TEST(ShippedContent, CampaignFilesAndPlayLogsReadWithoutProblems) {
    for (const std::string& name : Resources::List("campaigns")) {
        std::string error;
        std::vector<std::string> problems;
        // A resource that cannot be loaded becomes empty text, which the reader refuses, so it
        // fails below with its name.
        auto model = CampaignModel::FromJson(Resources::LoadText(name).value_or(""), &error, &problems);
        ASSERT_TRUE(model) << name << ": " << error;
        EXPECT_TRUE(problems.empty()) << name << ": " << problems.front();
        // An enemy without a template would still read without a problem, since the reader accepts
        // any string as an id.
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

// Stored content read and written again. Campaigns and play logs hold every member, so their
// written form is the file's own JSON byte for byte (compact). Catalogue records and unit stats
// hold only some members: each stored member is written back with its value, and the written
// form reads back to itself.
TEST(ShippedContent, RecordsAreWrittenBackAsStored) {
    // ordered_json keeps the keys in file order, while plain json sorts them by name and would
    // spoil the byte comparison below. A resource that cannot be loaded is parsed as null.
    const auto parse = [](const std::string& name) { return nlohmann::ordered_json::parse(Resources::LoadText(name).value_or("null")); };
    for (const std::string& name : Resources::List("campaigns"))
        EXPECT_EQ(CampaignModel::FromJson(Resources::LoadText(name).value_or(""))->ToJson(), JsonFields::Dump(parse(name))) << name;
    for (const std::string& name : Resources::List("playlogs"))
        EXPECT_EQ(MultiplayLogModel::FromJson(Resources::LoadText(name).value_or(""))->ToJson(), JsonFields::Dump(parse(name))) << name;

    std::vector<std::string> problems;
    // Counts the records so that an empty catalogue, for which the loops check nothing, cannot
    // pass.
    int records = 0;
    const nlohmann::ordered_json catalogue = parse("catalogue");
    for (const auto& [list, entries] : catalogue.items())
        for (const nlohmann::ordered_json& stored : entries) {
            // Dumping and parsing again turns the ordered value into the plain json type that is
            // handed to the reader.
            auto model = UnitModel::FromJsonValue(nlohmann::json::parse(stored.dump()), list, problems);
            ASSERT_TRUE(model) << stored.dump();
            const nlohmann::ordered_json written = model->ToJsonValue();
            // Runs over the stored keys only, so the written form may have more. A key lost in
            // writing gives null here and shows up as a difference.
            for (const auto& [key, value] : stored.items())
                EXPECT_EQ(written.value(key, nlohmann::ordered_json()), value) << list << " " << key;
            // The second pass covers the extra keys too: once written, a record must no longer
            // change.
            auto again = UnitModel::FromJsonValue(nlohmann::json::parse(written.dump()), list, problems);
            EXPECT_EQ(again->ToJsonValue().dump(), written.dump());
            ++records;
        }
    EXPECT_GT(records, 20);
    EXPECT_TRUE(problems.empty()) << JsonFields::JoinProblems(problems);

    for (const std::string& name : Resources::List("units")) {
        const nlohmann::ordered_json stored = parse(name)["stat"];
        CharacterStat stat;
        stat.ReadJson(nlohmann::json::parse(stored.dump()));
        const nlohmann::ordered_json written = stat.ToJson();
        for (const auto& [key, value] : stored.items()) {
            // Must come before the lookup below, since reading a missing key from a const JSON
            // object is undefined.
            ASSERT_TRUE(written.contains(key)) << name << " " << key;
            // Both sides are narrowed to float, so digits beyond float precision do not count as a
            // difference.
            EXPECT_EQ(float(written[key].get<double>()), float(value.get<double>())) << name << " " << key;
        }
        // A new object, so nothing left from the first read can hide a value that was not written.
        CharacterStat again;
        again.ReadJson(nlohmann::json::parse(written.dump()));
        EXPECT_EQ(again.ToJson().dump(), written.dump()) << name;
    }
}
