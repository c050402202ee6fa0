#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/BackendAnswer.h"
#include "platform/Log.h"

// Members read as the answer's text would have them: numbers beyond int, fractions and texts read
// as the fallback and are logged with their value; a missing or null member is quietly the fallback.
TEST(BackendAnswer, IntReadsOnlyNumbersThatAreInts) {
    struct Case {
        const char* answer;  // the "v" member of an answer, as JSON text; "" for no member
        int expected;        // with the fallback 41
        const char* logged;  // the value as the log line names it; null: nothing is logged
    };
    const Case cases[] = {
        {"7", 7, nullptr},
        {"-7", -7, nullptr},
        {"2147483647", 2147483647, nullptr},
        {"-2147483648", -2147483647 - 1, nullptr},
        {"3.0", 3, nullptr},
        {"-0.0", 0, nullptr},
        {"2147483648", 41, "2147483648"},
        {"-2147483649", 41, "-2147483649"},
        {"3000000000", 41, "3000000000"},
        {"18446744073709551615", 41, "18446744073709551615"},
        {"99999999999999999999", 41, "1e+20"},
        {"1e300", 41, "1e+300"},
        {"-1e300", 41, "-1e+300"},
        {"2.5", 41, "2.5"},
        {"\"12\"", 41, "\"12\""},
        {"true", 41, "true"},
        {"[1]", 41, "[1]"},
        {"null", 41, nullptr},
        {"", 41, nullptr},
    };
    Log::SetSink({});
    for (const Case& c : cases) {
        Log::Clear();
        const std::string text = *c.answer ? std::string(R"({"v": )") + c.answer + "}" : "{}";
        const nlohmann::json answer = nlohmann::json::parse(text);
        EXPECT_EQ(BackendAnswer::Int(answer, "v", 41), c.expected) << c.answer;
        if (c.logged)
            EXPECT_TRUE(Log::Contains(std::string("BackendAnswer.Int: the member v is no int (") + c.logged + "); 41 is used")) << c.answer;
        else
            EXPECT_TRUE(Log::Lines().empty()) << c.answer;
    }
    EXPECT_EQ(BackendAnswer::Int(nlohmann::json::array({1}), "v", 5), 5);  // an answer that is no object
}
