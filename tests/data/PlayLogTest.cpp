/*
 * Checks that a play log survives being written, compressed and read again. A log goes from the
 * model through ToJson() to CompressString(), which puts a byte count in front of gzip data and
 * encodes both as base64; reading takes the same steps backwards. Broken deployment entries are
 * dropped and named, but unusable text or a wrong field of the log itself fails the whole read.
 * Times get the closest look, since they must come back as exactly the same float.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "platform/Log.h"

namespace {
// Sets all six fields in the order in which they are written to JSON, so that whole entries can be
// compared with ==.
DeployModel Entry(std::string id, int level, int x, int y, float addTime, float deleteTime) {
    DeployModel d;
    d.characterId = std::move(id);
    d.level = level;
    d.x = x;
    d.y = y;
    d.addTime = addTime;
    d.deleteTime = deleteTime;
    return d;
}

const char* kExample =
    R"({"playerName":"","playerElo":0,"playerRank":0,"deploymentList":[{"characterId":"CharacterHumanFootMan","level":3,"x":4,"y":1,"addTime":2.5,"deleteTime":0.0}]})";
}  // namespace

TEST(MultiplayLogModel, WritesTheFixedCompactForm) {
    MultiplayLogModel log;
    log.deploymentList.push_back(Entry("CharacterHumanFootMan", 3, 4, 1, 2.5f, 0.0f));
    EXPECT_EQ(log.ToJson(), kExample);

    // A log without data still writes every key, with an empty array for the deployments.
    MultiplayLogModel empty;
    EXPECT_EQ(empty.ToJson(), R"({"playerName":"","playerElo":0,"playerRank":0,"deploymentList":[]})");
    auto back = MultiplayLogModel::FromJson(empty.ToJson());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->deploymentList.empty());
}

TEST(MultiplayLogModel, JsonAndCompressedFormsReadBackUnchanged) {
    MultiplayLogModel log;
    // The name mixes characters of two and three bytes in UTF-8 to show that text passes through
    // unchanged.
    log.playerName = "Ærøskøbing 용사 勇士#1234";
    log.playerElo = 1512;
    log.playerRank = 14;
    log.deploymentList = {Entry("CharacterOrcPeon", 1, 0, 0, 0.1f, 0.0f), Entry("CharacterOrcPeon", 2, 9, 9, 1.0f / 3.0f, 7.25f),
                          Entry("CharacterElfArcher", 12, 3, 5, 54.999996f, 1e-7f)};
    const std::string json = log.ToJson();
    auto back = MultiplayLogModel::FromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, log);
    // Writing the model that was read gives the same text again, so repeated saving does not alter
    // a log.
    EXPECT_EQ(back->ToJson(), json);

    auto expanded = StringCompressor::DecompressString(StringCompressor::CompressString(json));
    ASSERT_TRUE(expanded);
    EXPECT_EQ(*expanded, json);
    EXPECT_EQ(*MultiplayLogModel::FromJson(*expanded), log);
}

TEST(MultiplayLogModel, TimesReadBackToTheSameFloat) {
    // The fixed seed gives the same times in every run, so a failure can be repeated.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> seconds(0.0f, 600.0f);
    // These include the largest float and the smallest normal one. 16777217 is one more than 2^24
    // and has no float of its own, so the literal already rounds to 16777216.
    std::vector<float> times = {0.0f, 0.1f, 0.2f, 2.5f, 1e-7f, 3.4028235e38f, 1.17549435e-38f, 16777217.0f, 54.999996f};
    for (int i = 0; i < 2000; ++i) times.push_back(seconds(rng));
    for (int i = 0; i < 2000; ++i) {
        // The mask clears the sign and the lowest exponent bit. The exponent field then stays at
        // 254 or less, which rules out infinity and NaN, neither of which JSON can express.
        uint32_t bits = rng() & 0x7f7fffffu;  // any finite positive float
        float f;
        // Copying the bytes is the defined way to view these bits as a float; a pointer cast would
        // break the aliasing rules.
        std::memcpy(&f, &bits, sizeof f);
        times.push_back(f);
    }
    for (float t : times) {
        MultiplayLogModel log;
        log.deploymentList.push_back(Entry("U", 1, 0, 0, t, t));
        auto back = MultiplayLogModel::FromJson(log.ToJson());
        ASSERT_TRUE(back) << t;
        // Compared exactly, with no tolerance. As an assertion it stops at the first bad time
        // instead of reporting thousands.
        ASSERT_EQ(back->deploymentList.at(0).addTime, t) << log.ToJson();
    }
    MultiplayLogModel tenth;
    tenth.deploymentList.push_back(Entry("U", 1, 0, 0, 0.1f, 2.0f));
    // 0.1f widened to a double would print as 0.10000000149011612, so the writer has to pick the
    // short form for a float. A whole number keeps its ".0".
    EXPECT_NE(tenth.ToJson().find(R"("addTime":0.1,"deleteTime":2.0)"), std::string::npos) << tenth.ToJson();
}

TEST(MultiplayLogModel, ReaderIsTolerant) {
    // any key order, whitespace, unknown keys, missing keys at their defaults
    auto log = MultiplayLogModel::FromJson(R"( { "deploymentList" : [ {"y":2, "characterId":"A", "extra":[1,2], "x":1} ],
                                                 "future": {"a":1}, "playerElo": 7 } )");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->playerName, "");
    EXPECT_EQ(log->playerElo, 7);
    EXPECT_EQ(log->playerRank, 0);
    ASSERT_EQ(log->deploymentList.size(), 1u);
    // The missing level becomes 1 and both missing times become 0.
    EXPECT_EQ(log->deploymentList[0], Entry("A", 1, 1, 2, 0, 0));

    // a whole-number float is an integer; null is as if missing
    log = MultiplayLogModel::FromJson(R"({"playerName":null,"playerRank":3.0,"deploymentList":[{"characterId":"A","level":2.0}]})");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->playerRank, 3);
    EXPECT_EQ(log->deploymentList.at(0).level, 2);
}

TEST(MultiplayLogModel, BrokenEntriesAreLeftOutAndNamed) {
    std::vector<std::string> problems;
    // Entries 1 to 4 are wrong in turn: a string for x, a bare number, a fractional level, and a y
    // of 2^32, which does not fit in 32 bits and would turn into 0 if it were cut down.
    auto log = MultiplayLogModel::FromJson(
        R"({"deploymentList":[{"characterId":"A"},{"characterId":"B","x":"3"},7,{"characterId":"C","level":2.5},{"characterId":"D","y":4294967296},{"characterId":"E"}]})",
        nullptr, &problems);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->deploymentList.size(), 2u);
    EXPECT_EQ(log->deploymentList[0].characterId, "A");
    EXPECT_EQ(log->deploymentList[1].characterId, "E");
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "deploymentList[1]: \"x\" must be an integer");
    EXPECT_EQ(problems[1], "deploymentList[2]: must be an object");
    EXPECT_EQ(problems[2], "deploymentList[3]: \"level\" must be an integer");
    EXPECT_NE(problems[3].find("deploymentList[4]: \"y\""), std::string::npos);

    // Without a problems list the reader reports dropped entries to the log instead, so the log is
    // emptied first.
    Log::SetSink({});
    Log::Clear();
    log = MultiplayLogModel::FromJson(R"({"deploymentList":[{"addTime":"soon"}]})");
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->deploymentList.empty());
    EXPECT_TRUE(Log::Contains("deploymentList[0]: \"addTime\" must be a number"));
}

TEST(MultiplayLogModel, UnusableTextIsRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is only searched for within the error, so the reader may add more detail around
    // it.
    const Case cases[] = {
        {"", "not valid JSON"},
        {R"({"playerName":"x",)", "not valid JSON"},
        {"[1,2]", "must be a JSON object"},
        {R"({"playerElo":"high"})", "\"playerElo\" must be an integer"},
        {R"({"playerName":5})", "\"playerName\" must be a string"},
        {R"({"deploymentList":{}})", "\"deploymentList\" must be an array"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MultiplayLogModel::FromJson(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    // ReadJson leaves the model as it was on failure, and fields without keys as they are on success
    MultiplayLogModel log;
    log.playerName = "kept";
    log.playerElo = 9;
    // The playerElo in this text is valid and comes before the wrong rank, yet it must not be
    // kept: a failed read changes nothing.
    EXPECT_FALSE(log.ReadJson(R"({"playerElo":1,"playerRank":"x"})"));
    EXPECT_EQ(log.playerElo, 9);
    EXPECT_TRUE(log.ReadJson(R"({"playerRank":2})"));
    EXPECT_EQ(log.playerName, "kept");
    EXPECT_EQ(log.playerElo, 9);
    EXPECT_EQ(log.playerRank, 2);
}

TEST(MultiplayLogModel, InvalidUtf8NameIsWrittenWithoutFailing) {
    MultiplayLogModel log;
    // The bytes ff and fe never occur in valid UTF-8. The log must still be written as readable
    // JSON; what replaces the two bytes is left open, and only "bad" is checked.
    log.playerName = std::string("bad\xff\xfe");
    const std::string json = log.ToJson();
    auto back = MultiplayLogModel::FromJson(json);
    ASSERT_TRUE(back) << json;
    EXPECT_EQ(back->playerName.substr(0, 3), "bad");
}

TEST(StringCompressor, CompressedFormStartsWithPrefixAndGzipMagic) {
    const std::string text(120, 'a');
    const std::string compressed = StringCompressor::CompressString(text);
    // The length 120 is stored as 78 00 00 00, low byte first, and gzip data starts with 1f 8b 08.
    // In base64 these seven bytes fix the first nine characters.
    EXPECT_EQ(compressed.substr(0, 9), "eAAAAB+LC");
    EXPECT_EQ(compressed.find('\n'), std::string::npos);
    // Covers empty, very short, multi-byte and long text. The fallback string makes a failed
    // unpacking show up as a mismatch instead of reading an empty optional.
    for (const std::string& t : {std::string(), std::string("x"), std::string("한국어 中文 ✓"), std::string(100000, 'z')})
        EXPECT_EQ(StringCompressor::DecompressString(StringCompressor::CompressString(t)).value_or("<failed>"), t);

    // the prefix counts bytes: 3 characters of 3 bytes each
    auto bytes = StringCompressor::Base64Decode(StringCompressor::CompressString("한국어"));
    ASSERT_TRUE(bytes);
    // Three characters of three bytes make 9, which is in the first byte because the low byte
    // comes first.
    EXPECT_EQ(uint8_t((*bytes)[0]), 9u);
}

TEST(StringCompressor, BrokenCompressedTextFails) {
    const std::string good = StringCompressor::CompressString("{\"playerName\":\"\"}");
    const std::string goodBytes = StringCompressor::Base64Decode(good).value();
    // In turn: characters outside base64, a length that is no multiple of four, data cut inside
    // the 8-byte gzip trailer, a correct count followed by plain text, and two bytes that are too
    // short for the count. The length 9 is passed because the literal holds zero bytes, at which
    // the string would otherwise end.
    const std::string cases[] = {"not base64!", "abc", StringCompressor::Base64Encode(goodBytes.substr(0, goodBytes.size() - 6)),
                                 StringCompressor::Base64Encode(std::string("\x05\0\0\0hello", 9)), StringCompressor::Base64Encode("ab")};
    for (const std::string& c : cases) {
        std::string error;
        EXPECT_FALSE(StringCompressor::DecompressString(c, &error)) << c;
        EXPECT_FALSE(error.empty());
    }
}
