/*
 * Checks how battlefield maps are read from JSON, both the report on a broken file and the values
 * of a good one. FromJson goes on after a bad member and collects the problems into one message.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/MapData.h"

// Battlefield files: each broken member is named, all of them in one reading, and a map that reads
// well keeps its authored values.
TEST(MapData, ABrokenMapNamesEveryProblemOfTheFile) {
    struct Case {
        const char* text;
        std::string error;
    };
    // Errors are compared whole, so order and separators count. In the fourth case entries are
    // numbered from 0: obstacle 0 has a center of two numbers and obstacle 2 is no object, while
    // obstacle 1 is accepted with a center alone. In the last case the team is a string where a
    // number is needed.
    const Case cases[] = {
        {"[1]", "maps/Map_99.json: a map must be a JSON object"},
        {"{", "maps/Map_99.json: not valid JSON"},
        {R"({"ground":{"size":[0,10]}})", "maps/Map_99.json: the ground size must be positive"},
        {R"({"ground":5,"obstacles":[{"center":[1,2]},{"center":[0,0,0]},7],"cameraRange":[1],"flagPoles":{}})",
         "maps/Map_99.json: \"ground\" must be an object; obstacle 0 is broken; obstacle 2 is broken; "
         "\"cameraRange\" must be three numbers; \"flagPoles\" must be an array"},
        {R"({"flagPoles":[{"position":[1,2,3],"team":"2"}]})", "maps/Map_99.json: flag pole 0 is broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(MapData::FromJson("Map_99", c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(MapData, AGoodMapKeepsItsValues) {
    std::string error;
    auto map = MapData::FromJson("Map_99",
                                 R"({"ground":{"size":[20,30]},"obstacles":[{"center":[1,0,2],"size":[1,2,3],"yaw":45}],)"
                                 R"("flagPoles":[{"position":[0,0,9],"team":2}]})",
                                 &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->groundSize, glm::vec2(20, 30));
    // The size is asserted first, because indexing an empty list below would be undefined
    // behaviour.
    ASSERT_EQ(map->obstacles.size(), 1u);
    EXPECT_EQ(map->obstacles[0].size, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(map->obstacles[0].yaw, 45.0f);
    ASSERT_EQ(map->flagPoles.size(), 1u);
    EXPECT_EQ(map->flagPoles[0].team, 2);
    EXPECT_EQ(map->cameraRange, glm::vec3(30, 40, 35));  // not in the file: the default
}
