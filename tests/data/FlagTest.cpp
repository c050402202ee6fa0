/*
 * Checks how a flag index turns into a picture, a texture on a pole and a country name. The
 * options hold the player's index and the flag manager the opponent's; a pole picks one by its
 * targetTeam and shows it only in a multiplayer battle. FlagFixture works on temporary content, so
 * flags.json has to be written before Start() builds the world. ShippedFlags uses no temporary
 * content and checks the real list and its translated names.
 */
#include <gtest/gtest.h>

#include "TempContent.h"
#include "app/OptionManager.h"
#include "data/Flag.h"
#include "data/FlagDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace {
struct FlagFixture : ::testing::Test {
    // Installed as the default store in SetUp and removed in TearDown, so the flag choice a test
    // makes stays within that test.
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    TempContent content;
    std::unique_ptr<World> world;
    // These three belong to the world. They are null until Start() runs, and each further Start()
    // replaces them.
    InterSceneDataManager* inter = nullptr;
    OptionManager* options = nullptr;
    FlagDataManager* flags = nullptr;

    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        PreferenceStore::SetDefault(prefs);
    }
    void TearDown() override { PreferenceStore::SetDefault(nullptr); }
    // Can be called again within a test to read changed content with new managers.
    void Start() {
        // The old world is destroyed before the new one is built. Assigning directly would build
        // the new one first, and two sets of managers would exist for a moment.
        world.reset();
        world = std::make_unique<World>();
        GameObject* managers = world->CreateObject("Managers");
        inter = managers->AddComponent<InterSceneDataManager>();
        options = managers->AddComponent<OptionManager>();
        flags = managers->AddComponent<FlagDataManager>();
        world->Step();
    }
    // Needs a world from Start(). Team 1 is the player's pole and team 2 the opponent's; the
    // texture is looked at only after the test calls Refresh().
    Flag* Pole(int team) {
        GameObject* pole = world->CreateObject("Flag Pole " + std::to_string(team));
        Flag* flag = pole->AddComponent<Flag>();
        flag->targetTeam = team;
        return flag;
    }
};
}  // namespace

TEST_F(FlagFixture, DefaultListHoldsTheChoosableFlagsAndThePlaceholder) {
    Start();
    EXPECT_EQ(FlagDataManager::Instance(), flags);
    // The list is the 195 choosable flags plus the placeholder, which takes the last index, 195.
    EXPECT_EQ(flags->GetFlagResourceListCount(), 196);
    EXPECT_EQ(flags->ChoosableFlagCount(), 195);
    // without a flag list every index shows the placeholder
    EXPECT_EQ(flags->GetFlagResource(0), "Flag/none");
    EXPECT_EQ(flags->GetFlagResource(195), "Flag/none");
    // 196 is the first index past the end. Both values still give a usable picture, but the log
    // names the index.
    for (int idx : {196, -1}) {
        Log::Clear();
        EXPECT_EQ(flags->GetFlagResource(idx), "Flag/none") << idx;
        EXPECT_TRUE(Log::Contains("FlagDataManager.GetFlagResource: index " + std::to_string(idx))) << idx;
    }
}

TEST_F(FlagFixture, AuthoredListIsUsedAndABrokenOneFallsBack) {
    content.Write("flags.json", R"({"flagResourceList":["Flag/Korea","Flag/France","Flag/None"]})");
    Start();
    EXPECT_EQ(flags->GetFlagResourceListCount(), 3);
    EXPECT_EQ(flags->GetFlagResource(1), "Flag/France");

    // One wrong entry rejects the whole list, as the count of 196 shows. Dropping only that entry
    // would move the later flags to other indexes, and indexes are what gets stored.
    content.Write("flags.json", R"({"flagResourceList":["Flag/Korea",7,"Flag/None"]})");
    Start();
    EXPECT_EQ(flags->GetFlagResourceListCount(), 196);
    EXPECT_TRUE(Log::Contains("flags.json: flagResourceList[1] must be a picture name"));
}

TEST_F(FlagFixture, PolesShowThePlayersAndTheOpponentsFlagInMultiplayerOnly) {
    std::string list = R"({"flagResourceList":[)";
    // Each picture is named after its own index, so the texture on a pole tells which index was
    // used.
    for (int i = 0; i < 196; ++i) list += (i ? ",\"Flag/" : "\"Flag/") + std::to_string(i) + "\"";
    content.Write("flags.json", list + "]}");
    Start();
    // The two indexes differ so that a mix-up between the teams would show.
    options->SetCurrentFlagIdx(12);
    flags->opponentFlagIdx = 40;
    Flag* mine = Pole(1);
    Flag* theirs = Pole(2);

    for (BattleType type : {BattleType::CAMPAIGN, BattleType::SANDBOX}) {
        inter->CurrentBattleType = type;
        mine->Refresh();
        theirs->Refresh();
        EXPECT_EQ(mine->mainTexture, "");
        EXPECT_EQ(theirs->mainTexture, "");
    }
    // The poles do not follow this change by themselves here; the test calls Refresh() to bring
    // them up to date.
    inter->CurrentBattleType = BattleType::MULTIPLAYER;
    mine->Refresh();
    theirs->Refresh();
    EXPECT_EQ(mine->mainTexture, "Flag/12");
    EXPECT_EQ(theirs->mainTexture, "Flag/40");

    // The manager answers with the last entry, which in this list is Flag/195.
    flags->opponentFlagIdx = 500;  // outside the list: the placeholder
    theirs->Refresh();
    EXPECT_EQ(theirs->mainTexture, "Flag/195");

    // Hiding switches off the whole object, not just the texture.
    theirs->Hide();
    EXPECT_FALSE(theirs->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- the shipped flags

namespace {
struct ShippedFlags : ::testing::Test {
    World world;
    FlagDataManager* flags = nullptr;
    void SetUp() override {
        Log::SetSink({});
        // The world is never stepped in these tests, so the list has to be usable as soon as the
        // component is added.
        flags = world.CreateObject("Managers")->AddComponent<FlagDataManager>();
    }
    // The language belongs to a service shared by the process, so it is set back to English for
    // the tests that follow.
    void TearDown() override { LocalizationService::Instance()->SetCurrentLanguage("en"); }
};
}  // namespace

// A stored index is what the options, the backend and other players' logs keep: the indexes chosen
// among the earlier generated banners keep the country flag that looks most like their banner
// (content/Flag/INDEXES.md). Any change of this order changes what stored choices show.
TEST_F(ShippedFlags, OldIndexesKeepTheirCountries) {
    struct Case {
        int idx;
        const char* picture;
    } cases[] = {{0, "Flag/et"},  {1, "Flag/uz"},   {2, "Flag/ro"},   {7, "Flag/bd"},
                 {12, "Flag/kr"}, {100, "Flag/me"}, {194, "Flag/nz"}, {195, "Flag/none"}};
    for (const Case& c : cases) {
        const std::string picture = flags->GetFlagResource(c.idx);
        if (*c.picture) {
            EXPECT_EQ(picture, c.picture) << c.idx;
        }
        // Below the placeholder, every sampled index must lead to a two-letter country code.
        if (c.idx < 195) {
            EXPECT_EQ(FlagDataManager::CountryCodeOf(picture).size(), 2u) << c.idx << " " << picture;
        }
    }
    // Only a two-letter picture name counts as a country: "none" and "012" give an empty code,
    // while "kr" gives KR in capitals.
    EXPECT_EQ(FlagDataManager::CountryCodeOf("Flag/none"), "");
    EXPECT_EQ(FlagDataManager::CountryCodeOf("Flag/012"), "");
    EXPECT_EQ(FlagDataManager::CountryCodeOf("Flag/kr"), "KR");
}

TEST_F(ShippedFlags, FlagsAreNamedByTheirCountryInThePlayersLanguage) {
    // Searches by picture so that the name checks do not depend on the order of the list. It gives
    // -1 when nothing matches, and the assertion below stops the test before that is used as an
    // index.
    auto indexOf = [&](const std::string& picture) {
        for (int i = 0; i < flags->GetFlagResourceListCount(); ++i)
            if (flags->GetFlagResource(i) == picture) return i;
        return -1;
    };
    struct Case {
        const char* picture;
        const char* en;
        const char* ko;
        const char* zh;
    } cases[] = {
        {"Flag/kr", "South Korea", "대한민국", "韩国"},
        {"Flag/fr", "France", "프랑스", "法国"},
        {"Flag/de", "Germany", "독일", "德国"},
        {"Flag/br", "Brazil", "브라질", "巴西"},
    };
    LocalizationService* texts = LocalizationService::Instance();
    for (const Case& c : cases) {
        const int idx = indexOf(c.picture);
        ASSERT_GE(idx, 0) << c.picture;
        // Only the first pair is spelled out; the list takes its type from it and the other braces
        // are converted to that type.
        for (auto [culture, name] : {std::pair{"en", c.en}, {"ko", c.ko}, {"zh-CHS", c.zh}}) {
            // Names follow the language at the time of the call, so the same manager gives all
            // three without being rebuilt.
            texts->SetCurrentLanguage(culture);
            EXPECT_EQ(flags->GetFlagName(idx), name) << c.picture << " " << culture;
        }
    }
    for (const char* culture : {"en", "ko", "zh-CHS"}) {
        texts->SetCurrentLanguage(culture);
        EXPECT_EQ(flags->GetFlagName(195), texts->Get(FlagDataManager::kNoFlagNameKey)) << culture;
        // The comparison above could also hold if both sides fell back to the same text, so the
        // key itself must exist in each language.
        EXPECT_TRUE(texts->Lookup(FlagDataManager::kNoFlagNameKey).found) << culture;
    }
}
