#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/JsonFormatter.h"

TEST(JsonFormatter, IndentsStructureAndCopiesStrings) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({"a":1,"b":[2,3]})", "{\n    \"a\": 1,\n    \"b\": [\n        2,\n        3\n    ]\n}"},
        {"[]", "[\n    \n]"},
        {"{}", "{\n    \n}"},
        // structure characters inside strings are copied unchanged
        {R"({"k":"{a,b:[c]}"})", "{\n    \"k\": \"{a,b:[c]}\"\n}"},
        // an escaped quote does not end the string
        {R"({"k":"say \"hi, there\""})", "{\n    \"k\": \"say \\\"hi, there\\\"\"\n}"},
        // a quote after two backslashes does end it
        {R"({"k":"end\\","n":1})", "{\n    \"k\": \"end\\\\\",\n    \"n\": 1\n}"},
        // three backslashes: the quote is escaped again
        {R"(["a\\\",b"])", "[\n    \"a\\\\\\\",b\"\n]"},
        // existing whitespace outside strings is copied as it stands
        {"[1, 2]", "[\n    1,\n     2\n]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonFormatter::FormatJson(c.in), c.out) << c.in;
}

TEST(JsonFormatter, OutputOfCompactJsonParsesToTheSameValue) {
    const char* text =
        R"({"items":[{"key":"CharacterHumanPeasant","value":14},{"key":"x:{y}","value":-1.5e3}],"e":[],"o":{"n":null,"t":true}})";
    auto original = nlohmann::json::parse(text);
    auto formatted = nlohmann::json::parse(JsonFormatter::FormatJson(text));
    EXPECT_EQ(formatted, original);
    EXPECT_EQ(JsonFormatter::FormatJson("}}]"), "\n}\n}\n]");  // unbalanced input does not fail
}
