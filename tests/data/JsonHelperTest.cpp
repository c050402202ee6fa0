/*
 * Checks reading and writing lists of records as JSON, and a helper that visits a container in
 * order. FromJson takes a bare array and FromJsonWrapped an object with an "items" key; ToJson
 * writes the wrapped form, so its output goes back through FromJsonWrapped. Text of the wrong
 * shape is refused with an error, while single wrong records are left out and listed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/Extensions.h"
#include "data/JsonHelper.h"
#include "data/StartTier.h"

TEST(JsonHelper, WrapsAndReadsArraysOfRecords) {
    EXPECT_EQ(JsonHelper::WrapArray("[1, 2]"), "{ \"items\": [1, 2]}");
    // The text is only joined, not parsed, so empty input gives a result that is not valid JSON.
    EXPECT_EQ(JsonHelper::WrapArray(""), "{ \"items\": }");

    const std::vector<StartTier> tiers = {{"CharacterHumanPeasant", 14}, {"CharacterOrcPeon", 13}};
    // The second record has its keys the other way round, which must make no difference.
    auto bare = JsonHelper::FromJson<StartTier>(R"([{"key":"CharacterHumanPeasant","value":14},{"value":13,"key":"CharacterOrcPeon"}])");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, tiers);
    auto wrapped = JsonHelper::FromJsonWrapped<StartTier>(
        R"({"items":[{"key":"CharacterHumanPeasant","value":14},{"key":"CharacterOrcPeon","value":13}]})");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(*wrapped, tiers);

    EXPECT_EQ(JsonHelper::ToJson(tiers), R"({"items":[{"key":"CharacterHumanPeasant","value":14},{"key":"CharacterOrcPeon","value":13}]})");
    // The second argument asks for the indented form, which must read back to the same records.
    EXPECT_EQ(*JsonHelper::FromJsonWrapped<StartTier>(JsonHelper::ToJson(tiers, true)), tiers);
    EXPECT_NE(JsonHelper::ToJson(tiers, true).find("\n    \"items\": ["), std::string::npos);
    EXPECT_EQ(JsonHelper::ToJson(std::vector<StartTier>{}), R"({"items":[]})");
    // A missing "items" key means an empty list, whereas an "items" of the wrong type is an error.
    EXPECT_TRUE(JsonHelper::FromJsonWrapped<StartTier>("{}")->empty());
}

TEST(JsonHelper, BadInputIsReported) {
    for (const char* text : {"not json", "{\"items\":1}", "5"}) {
        std::string error;
        EXPECT_FALSE(JsonHelper::FromJsonWrapped<StartTier>(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(JsonHelper::FromJson<StartTier>("{\"key\":\"a\"}", &error));  // an object is not an array

    std::vector<std::string> problems;
    // The first record has a wrong value and the last is no object, so only B stays. The problems
    // count positions in the input and say "items" even for a bare array.
    auto tiers = JsonHelper::FromJson<StartTier>(R"([{"key":"A","value":"high"},{"key":"B","value":2},"C"])", nullptr, &problems);
    ASSERT_TRUE(tiers);
    EXPECT_EQ(*tiers, (std::vector<StartTier>{{"B", 2}}));
    EXPECT_EQ(problems, (std::vector<std::string>{"items[0]: \"value\" must be an integer", "items[2]: must be an object"}));
}

TEST(Extensions, ForEachVisitsInOrder) {
    std::vector<int> seen;
    Extensions::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
    std::vector<int> values = {1, 2};
    // The visitor takes a reference, so it changes the caller's values in place.
    Extensions::ForEach(values, [](int& v) { v *= 10; });
    EXPECT_EQ(values, (std::vector<int>{10, 20}));
}
