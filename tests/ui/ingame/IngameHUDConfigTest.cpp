/*
 * Checks how the HUD's settings are read from JSON: unit groups per camp and class, and the
 * camera. FromJson returns an empty result and fills the error text when it refuses a file, so the
 * tests print that text when a good file fails and search it when a bad one is refused. One test
 * uses Load instead, to hold the shipped scene to the same structure.
 */
#include <gtest/gtest.h>

#include "ui/ingame/IngameHUDConfig.h"

using Ids = std::vector<std::string>;

TEST(IngameHUDConfig, UnitGroupsByClassNameOrInTheOrderOfTheClasses) {
    std::string error;
    // unitGroups is indexed by camp, then by class: horde is 1, CAVALRY 2 and MELEE 0. Groups the
    // file does not mention stay empty.
    auto byName = IngameHUDConfig::FromJson(R"({"unitGroups": {"horde": {"CAVALRY": ["A", "B"], "MELEE": ["C"]}}})", &error);
    ASSERT_TRUE(byName) << error;
    EXPECT_EQ(byName->unitGroups[1][2], (Ids{"A", "B"}));
    EXPECT_EQ(byName->unitGroups[1][0], (Ids{"C"}));
    EXPECT_TRUE(byName->unitGroups[0][0].empty());

    // The unitClasses list gives each position its meaning, so the first array belongs to SPECIAL
    // and lands at index 3, not 0.
    auto inOrder = IngameHUDConfig::FromJson(R"({"unitClasses": ["SPECIAL", "MELEE"], "unitGroups": {"epic": [["S"], ["M"]]}})", &error);
    ASSERT_TRUE(inOrder) << error;
    EXPECT_EQ(inOrder->unitGroups[2][3], (Ids{"S"}));
    EXPECT_EQ(inOrder->unitGroups[2][0], (Ids{"M"}));
}

TEST(IngameHUDConfig, TheShippedSceneGivesEveryCampItsGroups) {
    IngameHUDConfig c = IngameHUDConfig::Load();
    for (int camp = 0; camp < IngameHUDConfig::kCampCount; ++camp)
        for (int cls = 0; cls < IngameHUDConfig::kClassCount; ++cls) EXPECT_FALSE(c.unitGroups[camp][cls].empty()) << camp << "/" << cls;
    EXPECT_FALSE(c.camera.views.empty());
}

TEST(IngameHUDConfig, CameraSettingsAndViews) {
    std::string error;
    auto c = IngameHUDConfig::FromJson(
        R"({"camera": {"moveSensivity": 0.5, "maxScreen": [1, 2, 3], "views": [{"position": [0, 9, -9], "rotation": [30, 0, 0]}]}})",
        &error);
    ASSERT_TRUE(c) << error;
    // 0.5 is exact in binary, so comparing floats for equality holds here.
    EXPECT_EQ(c->camera.moveSensivity, 0.5f);
    EXPECT_EQ(c->camera.maxScreen, glm::vec3(1, 2, 3));
    ASSERT_EQ(c->camera.views.size(), 1u);
    EXPECT_EQ(c->camera.views[0].position, glm::vec3(0, 9, -9));
    // The view gives a rotation but no directionRef, which then falls back to zero.
    EXPECT_EQ(c->camera.views[0].directionRef, glm::vec3(0));
}

TEST(IngameHUDConfig, BrokenFilesAreRefusedWithTheReason) {
    // The reason is only a part of the expected message, chosen to show that the faulty place or
    // value is named.
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {"[1, 2]", "not a valid JSON object"},
        {R"({"unitGroups": {"alliance": {"FLYING": ["A"]}}})", "FLYING"},
        {R"({"unitGroups": {"alliance": [[], [], [], [], []]}})", "unitGroups.alliance"},
        {R"({"camera": {"views": []}})", "camera.views"},
        {R"({"camera": {"views": [{"position": [0, 1]}]}})", "three numbers"},
        // members of the wrong type are named with their place in the file
        {"{\"camera\": ", "not valid JSON"},
        {R"({"camera": {"zOffset": "far"}})", R"(camera: "zOffset" must be a number)"},
        {R"({"camera": {"maxScreen": [1, "2", 3]}})", R"(camera: "maxScreen" must be an array of three numbers)"},
        {R"({"camera": {"views": [{"rotation": [0, 0, 0]}]}})", R"(camera.views[0]: "position" is missing)"},
        {R"({"camera": {"views": [7]}})", "camera.views[0]: must be an object"},
        {R"({"unitGroups": {"horde": {"MELEE": ["A", 2]}}})", R"(unitGroups.horde: "MELEE" must be an array of strings)"},
        {R"({"unitGroups": {"epic": [["A"], "B"]}})", "unitGroups.epic: list 1 must be an array of strings"},
        {R"({"unitClasses": "MELEE", "unitGroups": {}})", R"("unitClasses" must be an array of strings)"},
        {R"({"unitGroups": []})", R"("unitGroups" must be an object)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(IngameHUDConfig::FromJson(c.json, &error)) << c.json;
        // The file name is expected in the error even though the JSON came from a string.
        EXPECT_NE(error.find("scenes/Ingame.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(IngameHUDConfig, EveryProblemOfAFileIsReported) {
    std::string error;
    // The two faults lie in separate sections, so reading has to go on after the first for both to
    // be reported.
    EXPECT_FALSE(IngameHUDConfig::FromJson(R"({"unitGroups": {"alliance": {"FLYING": []}}, "camera": {"fieldOfView": true}})", &error));
    EXPECT_NE(error.find(R"(scenes/Ingame.json: unitGroups.alliance: unknown unit class "FLYING")"), std::string::npos) << error;
    EXPECT_NE(error.find(R"(scenes/Ingame.json: camera: "fieldOfView" must be a number)"), std::string::npos) << error;
}
