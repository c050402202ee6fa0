/*
 * Reads scene descriptions through IngameSceneConfig::FromJson, which returns a config or fills in
 * an error text. The shipped scene has to read, a partial description is laid over the defaults,
 * and a broken one is refused with its reason.
 */
#include <gtest/gtest.h>

#include "match/BattleRules.h"
#include "match/IngameSceneConfig.h"
#include "platform/Resources.h"

TEST(IngameSceneConfig, TheShippedSceneReads) {
    std::string error;
    // A missing resource becomes an empty text, so it fails in the parser and the assertion below
    // prints the reason.
    auto c = IngameSceneConfig::FromJson(Resources::LoadText("scenes/Ingame").value_or(""), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->boards.size(), 3u);
}

TEST(IngameSceneConfig, GivenMembersReplaceTheDefaultsOfTheNamedBoard) {
    std::string error;
    auto c = IngameSceneConfig::FromJson(std::string(R"({"maxTime": 40, "team2CostLimit": 120, "boards": [{"name": ")") +
                                             BattleRules::kTeam2Touchable + R"(", "gridWorldSize": [12, 16], "layer": 3}]})",
                                         &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxTime, 40.0f);
    // Not given in the JSON, so the default of 300 stays, while the limit of team 2 next to it is
    // replaced.
    EXPECT_EQ(c->team1CostLimit, 300);
    EXPECT_EQ(c->team2CostLimit, 120);
    const IngameSceneConfig::Board* board = c->FindBoard(BattleRules::kTeam2Touchable);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->gridWorldSize, glm::vec2(12, 16));
    EXPECT_EQ(board->layer, 3);
    // Merging works within a board too: its size and layer were given, its position was not and
    // equals the default.
    EXPECT_EQ(board->position, IngameSceneConfig::Default().FindBoard(BattleRules::kTeam2Touchable)->position);
}

// Bad values are refused with the file and the member, never thrown.
TEST(IngameSceneConfig, BrokenFilesAreRefusedWithTheReason) {
    // An object left open on purpose: each case that uses it appends one bad member and the
    // closing brackets.
    const std::string board = std::string(R"({"boards": [{"name": ")") + BattleRules::kTeam1Touchable + R"(", )";
    struct Case {
        std::string json;
        const char* reason;
    } cases[] = {
        {"[1]", "not a valid JSON object"},
        {"{\"maxTime\": ", "not valid JSON"},
        {R"({"maxTime": "long"})", R"("maxTime" must be a number)"},
        {R"({"team1CostLimit": 30.5})", R"("team1CostLimit" must be an integer)"},
        {R"({"boards": {}})", R"("boards" must be an array)"},
        {R"({"boards": [{"name": "Nowhere"}]})", R"(boards[0]: unknown board "Nowhere")"},
        {R"({"boards": [3]})", "boards[0]: must be an object"},
        {board + R"("position": [0, 1]}]})", R"(boards[0]: "position" must be an array of three numbers)"},
        {board + R"("gridWorldSize": "big"}]})", R"(boards[0]: "gridWorldSize" must be an array of two numbers)"},
        {board + R"("isReverse": 1}]})", R"(boards[0]: "isReverse" must be true or false)"},
        {board + R"("nodeRadius": 0}]})", "needs a positive nodeRadius"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(IngameSceneConfig::FromJson(c.json, &error)) << c.json;
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the file.
        EXPECT_EQ(error.rfind("scenes/Ingame.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}
