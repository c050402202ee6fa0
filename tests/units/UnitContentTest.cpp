/*
 * Checks unit templates from both sides: the authored files must load and build, and broken ones
 * must be refused with a useful message. The first test follows the real path, from resource
 * listing to JSON text to UnitTemplate::FromJson to Instantiate in a World. The second feeds short
 * inline texts straight to FromJson, so it needs no files for them, and then asks
 * UnitTemplate::Find for ids that must give null. In both, FromJson signals failure by a null
 * result and puts the reasons in the errors vector.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

// Every authored unit template reads without error and builds a whole unit.
TEST(UnitContent, EveryTemplateLoadsAndBuilds) {
    World world;
    auto names = Resources::List("units");
    // A floor on the count makes an empty or shortened listing fail here; otherwise the loop would
    // run zero times and the test would pass.
    ASSERT_GE(names.size(), 24u);
    for (const std::string& rel : names) {
        // Cuts everything up to the first slash, so "units/Foo" becomes "Foo". With no slash, find
        // gives npos, npos + 1 wraps to 0 and the whole name is kept.
        std::string id = rel.substr(rel.find('/') + 1);
        auto text = Resources::LoadText(rel);
        ASSERT_TRUE(text) << rel;
        std::vector<std::string> errors;
        auto t = UnitTemplate::FromJson(id, rel + ".json", *text, &errors);
        // The first parse error names the problem; the resource name stands in when the list is
        // empty, since front() needs an element.
        ASSERT_TRUE(t) << (errors.empty() ? rel : errors.front());
        GameObject* unit = t->Instantiate(world);
        ASSERT_NE(unit->GetComponent<CharacterState>(), nullptr) << id;
        EXPECT_GT(unit->GetComponent<CharacterStat>()->MaxHP(), 0) << id;
        EXPECT_GT(unit->GetComponent<CharacterStat>()->Cost(), 0) << id;
    }
}

TEST(UnitTemplate, BrokenFilesAreRefusedWithTheirNameAndEntry) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Each text is parsed under the id "X", which is why a characterId of "Other" is refused. A
    // value can be valid JSON and still fail: 1.5 lies between 0 and 3 but is not a whole number,
    // so it gets the "0 to 3" message.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1,2]", "must be a JSON object"},
        {R"({"characterId":"Other"})", "\"characterId\" must be \"X\""},
        {R"({"stat":{"cost":"ten"}})", "stat: \"cost\" must be a number"},
        {R"({"stat":{"characterSizeType":7}})", "\"characterSizeType\" must be 0 to 3"},
        {R"({"weapon":{"weaponAnimationType":99}})", "unknown \"weaponAnimationType\""},
        {R"({"weapon":{"projectile":{"projectileSpeed":0}}})", "\"projectileSpeed\" must be positive"},
        {R"({"animationDriver":"Flying"})", "unknown \"animationDriver\""},
        {R"({"model":[{"name":"a","shape":"star"}]})", "unknown shape \"star\""},
        // wrong types and sizes that used to end the program instead of being reported
        {R"({"state":{"selfHealPeriod":"x"}})", "\"selfHealPeriod\" must be a number"},
        {R"({"weapon":{"projectile":{"projectileSpeed":"fast"}}})", "\"projectileSpeed\" must be a number"},
        {R"({"weapon":{"projectile":{"useAdditionalDuration":"yes"}}})", "\"useAdditionalDuration\" must be true or false"},
        {R"({"weapon":{"explosiveTemplate":3}})", "\"explosiveTemplate\" must be a text"},
        {R"({"animationDriver":5})", "\"animationDriver\" must be a text"},
        {R"({"model":[{"name":"a","shape":[]}]})", "\"shape\" must be a text"},
        {R"({"model":[{"name":"a","size":[1e300,1,1]}]})", "\"size\" must be three numbers"},
        {R"({"stat":{"characterSizeType":1e300}})", "\"characterSizeType\" is out of range"},
        {R"({"stat":{"characterSizeType":1.5}})", "\"characterSizeType\" must be 0 to 3"},
        {R"({"stat":{"maxHP":-1e12}})", "\"maxHP\" is out of range"},
    };
    for (const auto& c : cases) {
        // A fresh vector for each case, so front() can't be an error left by the previous one.
        std::vector<std::string> errors;
        EXPECT_EQ(UnitTemplate::FromJson("X", "units/X.json", c.text, &errors), nullptr) << c.text;
        // Must be an ASSERT, because the next two checks call front(), which is undefined on an
        // empty vector.
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_NE(errors.front().find("units/X.json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.fragment), std::string::npos) << errors.front();
    }
    EXPECT_EQ(UnitTemplate::Find("../etc/passwd"), nullptr);
    EXPECT_EQ(UnitTemplate::Find("NoSuchUnit"), nullptr);
}
