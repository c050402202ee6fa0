#include <gtest/gtest.h>

#include "TempContent.h"
#include "app/OptionManager.h"
#include "data/Flag.h"
#include "data/FlagDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace {
struct FlagFixture : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    TempContent content;
    std::unique_ptr<World> world;
    InterSceneDataManager* inter = nullptr;
    OptionManager* options = nullptr;
    FlagDataManager* flags = nullptr;

    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        PreferenceStore::SetDefault(prefs);
    }
    void TearDown() override { PreferenceStore::SetDefault(nullptr); }
    void Start() {
        world.reset();
        world = std::make_unique<World>();
        GameObject* managers = world->CreateObject("Managers");
        inter = managers->AddComponent<InterSceneDataManager>();
        options = managers->AddComponent<OptionManager>();
        flags = managers->AddComponent<FlagDataManager>();
        world->Step();
    }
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
    EXPECT_EQ(flags->GetFlagResourceListCount(), 196);
    EXPECT_EQ(flags->ChoosableFlagCount(), 195);
    EXPECT_EQ(flags->GetFlagResource(0), "Flag/000");
    EXPECT_EQ(flags->GetFlagResource(195), "Flag/195");
    for (int idx : {196, -1}) {
        Log::Clear();
        EXPECT_EQ(flags->GetFlagResource(idx), "Flag/195") << idx;
        EXPECT_TRUE(Log::Contains("FlagDataManager.GetFlagResource: index " + std::to_string(idx))) << idx;
    }
}

TEST_F(FlagFixture, AuthoredListIsUsedAndABrokenOneFallsBack) {
    content.Write("flags.json", R"({"flagResourceList":["Flag/Korea","Flag/France","Flag/None"]})");
    Start();
    EXPECT_EQ(flags->GetFlagResourceListCount(), 3);
    EXPECT_EQ(flags->GetFlagResource(1), "Flag/France");

    content.Write("flags.json", R"({"flagResourceList":["Flag/Korea",7,"Flag/None"]})");
    Start();
    EXPECT_EQ(flags->GetFlagResourceListCount(), 196);
    EXPECT_TRUE(Log::Contains("flags.json: flagResourceList[1] must be a picture name"));
}

TEST_F(FlagFixture, PolesShowThePlayersAndTheOpponentsFlagInMultiplayerOnly) {
    Start();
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
    inter->CurrentBattleType = BattleType::MULTIPLAYER;
    mine->Refresh();
    theirs->Refresh();
    EXPECT_EQ(mine->mainTexture, "Flag/012");
    EXPECT_EQ(theirs->mainTexture, "Flag/040");

    flags->opponentFlagIdx = 500;  // outside the list: the placeholder
    theirs->Refresh();
    EXPECT_EQ(theirs->mainTexture, "Flag/195");

    theirs->Hide();
    EXPECT_FALSE(theirs->gameObject()->activeSelf());
}
