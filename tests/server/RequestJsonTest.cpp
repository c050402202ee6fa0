// Request bodies read with the fast parser give exactly nlohmann::json's value: the same types
// (integers without a sign are unsigned), the same refusals, the last of repeated keys.
#include <gtest/gtest.h>

#include <string>

#include "server/RequestJson.h"

using nlohmann::json;

namespace {

// Equal values of equal types all the way down (json's == takes 1 and 1u and 1.0 as equal).
bool Same(const json& a, const json& b) {
    if (a.type() != b.type() || a.is_discarded() != b.is_discarded()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !Same(it.value(), b[it.key()])) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    return a.is_discarded() || a == b;
}

}  // namespace

TEST(RequestJson, ReadsEveryTextAsNlohmannJsonDoes) {
    const std::string texts[] = {
        R"({})",
        R"({"functionName":"gameComplete","functionParameter":{"fightResultMode":1,"fightResultDidWin":true,"fightResultPlayLog":"eJzLSM3JyQcABiwCFQ=="},"generatePlayStreamEvent":true})",
        " \t\r\n{ \"a\" : [ 1 , -2 , 3.5 , true , false , null , \"x\" , [ ] , { } ] } \n",
        R"({"big":18446744073709551615,"bigger":18446744073709551616,"low":-9223372036854775808,"lower":-9223372036854775809})",
        R"({"zero":0,"minusZero":-0,"minusZeroFloat":-0.0,"tiny":1e-999,"huge":1e999,"exp":1E2,"neg":-1.25e-3})",
        R"({"a":1,"a":"second","b":{"c":1},"b":[2]})",
        R"({"escaped":"line\nbreak \"quoted\" back\\slash \/ tab\t"})",
        R"({"unicode":"\u00e9\u4e2d","pair":"\ud83d\ude00"})",
        R"({"lone":"\ud800"})",
        R"({"loneLow":"\udc00x"})",
        "{\"raw\":\"\xc3\xa9\xe4\xb8\xad\"}",
        "{\"badUtf8\":\"\xc3\x28\"}",
        std::string("{\"control\":\"a") + '\x01' + "b\"}",
        "\xef\xbb\xbf{\"bom\":1}",
        R"({"a":1} trailing)",
        R"({"a":01})",
        R"({"a":1.})",
        R"({"a":.5})",
        R"({"a":+1})",
        R"({"a":NaN})",
        R"({"a":1,})",
        R"([1,2,3])",
        R"("just text")",
        R"(12)",
        R"()",
        R"({"unterminated":"abc)",
        std::string("{\"nul\":\"a") + '\0' + "b\"}",
        "{\"long\":\"" + std::string(RequestJson::kMaxFastBytes, 'x') + "\"}",
    };
    for (const std::string& shortText : texts) {
        // each text as it is, and with trailing blanks that make it long enough for the fast parser
        for (const std::string& text : {shortText, shortText + std::string(RequestJson::kMinFastBytes, ' ')}) {
            json expected = json::parse(text, nullptr, false);
            json got = RequestJson::Parse(text);
            EXPECT_TRUE(Same(got, expected)) << "text: " << text.substr(0, 120) << "\n got "
                                             << (got.is_discarded() ? "discarded" : got.dump()) << "\n expected "
                                             << (expected.is_discarded() ? "discarded" : expected.dump());
        }
    }
}

TEST(RequestJson, IntegersWithoutSignAreUnsigned) {
    json got = RequestJson::Parse(R"({"n":5,"m":-5,"pad":")" + std::string(RequestJson::kMinFastBytes, 'x') + R"("})");
    ASSERT_TRUE(got.is_object());
    EXPECT_TRUE(got["n"].is_number_unsigned());
    EXPECT_TRUE(got["m"].is_number_integer() && !got["m"].is_number_unsigned());
}
