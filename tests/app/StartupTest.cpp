/*
 * Runs the game's start and its scene changes in a real World and checks that the managers outlive
 * them. The fixture registers the scenes and installs an in-memory store; StartGame loads the
 * first scene, whose loader creates the managers group and, when no language is stored, looks at
 * the device's. The tests then ask SceneChangeManager for scenes and step the world so that the
 * requests take effect. A device locale or stored preference has to be set before StartGame to
 * count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/GameScenes.h"
#include "app/InterstitialRewardedManager.h"
#include "app/KeepAliveMarker.h"
#include "app/ManagerLoader.h"
#include "app/OptionManager.h"
#include "app/PerformanceManager.h"
#include "app/SceneChangeManager.h"
#include "app/SoundManager.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/CampaignDataManager.h"
#include "data/FlagDataManager.h"
#include "data/UnitDataManager.h"
#include "match/BattleSetup.h"
#include "match/InterSceneDataManager.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/World.h"
#include "ui/UIManager.h"

namespace {

// Sets the device's language (the locale environment) for one test and puts it back after.
class DeviceLocale {
public:
    explicit DeviceLocale(const char* locale) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("LC_ALL")) previous_ = old;
        setenv("LC_ALL", locale, 1);
    }
    // A variable that was absent before is removed again, since getenv tells an absent variable
    // from an empty one.
    ~DeviceLocale() {
        if (previous_)
            setenv("LC_ALL", previous_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> previous_;
};

// The game's scenes in a world stepping 0.05 s, with in-memory preferences.
struct StartupFixture : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        PreferenceStore::SetDefault(prefs);
        world = std::make_unique<World>(0.05f);
        GameScenes::Register(*world);
    }
    void TearDown() override {
        // The world goes first, so that components torn down with it still find the default store.
        world.reset();
        PreferenceStore::SetDefault(nullptr);
    }

    void StartGame() {
        world->LoadSceneNow(GameScenes::kFirstScene);
        // The load itself is immediate; the step gives the new objects their first frame.
        world->Step();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step();
    }
    std::string ActiveScene() const { return world->ActiveScene()->name; }
    SceneChangeManager* scenes() { return world->Instance<SceneChangeManager>(); }
    int CountObjects(const std::string& name) const {
        int n = 0;
        // Empty slots and objects already marked destroyed are skipped, as they would look like
        // duplicates in the count.
        for (const auto& o : world->Objects())
            if (o && !o->destroyed() && o->name == name) ++n;
        return n;
    }
    int LanguageSelections() const {
        // Works from the log: rfind with position 0 matches at the start of a line, so each line
        // with this prefix is one selection.
        int n = 0;
        for (const auto& line : Log::Lines())
            if (line.text.rfind("ManagerLoader.SelectLanguage: ", 0) == 0) ++n;
        return n;
    }
};

}  // namespace

TEST_F(StartupFixture, FirstSceneCreatesEveryManagerOnceAndKeepsThemAlive) {
    DeviceLocale locale("en_US.UTF-8");
    StartGame();
    EXPECT_EQ(ActiveScene(), "Outgame");
    EXPECT_EQ(CountObjects("Managers"), 1);
    GameObject* group = world->FindIncludingInactive("Managers");
    ASSERT_NE(group, nullptr);
    // Being in a persistent scene is what lets the group survive when Outgame is unloaded.
    EXPECT_TRUE(group->scene()->isPersistent);
    EXPECT_NE(group->GetComponent<KeepAliveMarker>(), nullptr);

    EXPECT_NE(world->Instance<OptionManager>(), nullptr);
    EXPECT_NE(world->Instance<SoundManager>(), nullptr);
    EXPECT_NE(world->Instance<SceneChangeManager>(), nullptr);
    EXPECT_NE(world->Instance<PerformanceManager>(), nullptr);
    EXPECT_NE(world->Instance<InterSceneDataManager>(), nullptr);
    EXPECT_NE(world->Instance<UnitDataManager>(), nullptr);
    EXPECT_NE(world->Instance<CampaignDataManager>(), nullptr);
    EXPECT_NE(world->Instance<FlagDataManager>(), nullptr);
    EXPECT_NE(world->Instance<InterstitialRewardedManager>(), nullptr);
    EXPECT_NE(world->Instance<UIManager>(), nullptr);
    // Counted rather than just looked up, so that a second copy would show.
    EXPECT_EQ(world->FindObjectsOfType<ServerNetworkManager>(true).size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<SocialPlatformManager>(true).size(), 1u);
    // Every manager and the localisation service hang under the group.
    for (Component* manager : std::initializer_list<Component*>{world->Instance<OptionManager>(), world->Instance<UIManager>(),
                                                                world->Instance<LocalizationService>()})
        EXPECT_EQ(manager->gameObject()->parentObject(), group);
    // The first scene is loaded through the world directly, so it is not counted as a change and
    // leaves no previous name.
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 0);
    EXPECT_EQ(scenes()->PreviousSceneName(), "");
}

TEST_F(StartupFixture, ReturningFromABattleKeepsTheManagersAndTheLanguage) {
    DeviceLocale locale("ko_KR.UTF-8");
    StartGame();
    // Korean is supported, so the first start selects it. The check after the return relies on
    // this count of one.
    ASSERT_EQ(LanguageSelections(), 1);
    OptionManager* options = world->Instance<OptionManager>();
    options->SetIsBGMOn(false);  // state set before the scene changes survives them
    InterSceneDataManager* inter = world->Instance<InterSceneDataManager>();
    inter->CurrentBattleType = BattleType::SANDBOX;

    scenes()->LoadInGame();
    Steps(3);
    EXPECT_EQ(ActiveScene(), "Ingame");
    EXPECT_EQ(scenes()->PreviousSceneName(), "Outgame");
    scenes()->LoadOutGame(false);
    Steps(2);

    EXPECT_EQ(ActiveScene(), "Outgame");
    // Outgame was loaded afresh with its ManagerLoader, which must find the existing group and
    // neither build a second one nor select the language again.
    EXPECT_EQ(CountObjects("Managers"), 1);
    EXPECT_EQ(LanguageSelections(), 1);
    EXPECT_EQ(scenes()->PreviousSceneName(), "Ingame");
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 2);
    // The same address as before the battle: the manager was kept, not rebuilt from the store.
    EXPECT_EQ(world->Instance<OptionManager>(), options);
    EXPECT_FALSE(options->IsBGMOn());
    EXPECT_EQ(world->Instance<InterSceneDataManager>(), inter);
    EXPECT_EQ(LocalizationService::Instance()->CurrentLanguage(), "ko");
}

TEST_F(StartupFixture, LoadOutGameReloadsTheActiveOutgameOnlyWhenForced) {
    StartGame();
    // This object belongs to the Outgame scene, so its address shows whether the scene was loaded
    // again.
    GameObject* launcher = world->Find("ManagerLoader");
    ASSERT_NE(launcher, nullptr);

    scenes()->LoadOutGame(false);
    Steps(2);
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 0);
    EXPECT_EQ(world->Find("ManagerLoader"), launcher);  // not reloaded

    scenes()->LoadOutGame(true);
    // The counter and the previous name change with the call itself, before any step; the load is
    // carried out in the steps below.
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 1);
    EXPECT_EQ(scenes()->PreviousSceneName(), "Outgame");
    Steps(2);
    EXPECT_EQ(ActiveScene(), "Outgame");
    // Looked up anew, because the launcher found earlier went away with its scene and that pointer
    // may no longer be used.
    EXPECT_NE(world->Find("ManagerLoader"), nullptr);
    EXPECT_EQ(CountObjects("ManagerLoader"), 1);
    EXPECT_EQ(CountObjects("Managers"), 1);
}

TEST_F(StartupFixture, LoadInGameTowardsTheActiveInGameChangesNothing) {
    StartGame();
    world->Instance<InterSceneDataManager>()->CurrentBattleType = BattleType::SANDBOX;
    scenes()->LoadInGame();
    Steps(2);
    scenes()->LoadInGame();
    Steps(2);
    // The second request is dropped before it is counted. Otherwise the counter would be 2 and the
    // previous scene would read Ingame.
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 1);
    EXPECT_EQ(scenes()->PreviousSceneName(), "Outgame");
}

TEST_F(StartupFixture, LoadMapAddsTheMapSceneOnlyInTheInGameScene) {
    StartGame();
    scenes()->LoadMap(3);
    BattleSetup::LoadMap(*world, 3);  // the opponent set-ups go through the manager too
    Steps(2);
    // Both requests were ignored: maps are added to a running battle, and the active scene is
    // still Outgame.
    EXPECT_EQ(world->GetScene("Map_03"), nullptr);
    EXPECT_EQ(ActiveScene(), "Outgame");

    world->Instance<InterSceneDataManager>()->CurrentBattleType = BattleType::SANDBOX;
    scenes()->LoadInGame();
    Steps(2);
    ASSERT_EQ(ActiveScene(), "Ingame");
    // Taken after the change to Ingame, to show that adding maps leaves the counter alone.
    const int changes = scenes()->NumberOfSceneChanges();
    scenes()->LoadMap(3);
    Steps(1);
    EXPECT_NE(world->GetScene("Map_03"), nullptr);
    BattleSetup::LoadMap(*world, 12);  // no such map: the load is asked for and fails with a log line
    Steps(1);
    EXPECT_TRUE(Log::Contains("no scene named Map_12"));
    EXPECT_EQ(ActiveScene(), "Ingame");
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), changes);
    EXPECT_EQ(scenes()->PreviousSceneName(), "Outgame");

    // Leaving the battle unloads the in-game scene together with its maps.
    scenes()->LoadOutGame(false);
    Steps(2);
    EXPECT_EQ(world->GetScene("Map_03"), nullptr);
    EXPECT_EQ(world->GetScene("Ingame"), nullptr);
}

// The number is padded to two digits but not cut: 3 becomes 03 and 123 stays whole.
TEST(SceneChangeManagerNames, MapScenesHaveAtLeastTwoDigits) {
    EXPECT_EQ(SceneChangeManager::MapSceneName(3), "Map_03");
    EXPECT_EQ(SceneChangeManager::MapSceneName(12), "Map_12");
    EXPECT_EQ(SceneChangeManager::MapSceneName(123), "Map_123");
}

// ---------------------------------------------------------------- language on the first run

struct LanguageCase {
    const char* deviceLocale;
    // The culture code as the language service reports it, such as zh-CHS; the stored form is the
    // option's own name, zh_chs.
    const char* expectedLanguage;
    const char* expectedStored;  // "" when nothing is stored
};

class FirstRunLanguage : public StartupFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(FirstRunLanguage, FollowsTheDeviceWhenSupported) {
    DeviceLocale locale(GetParam().deviceLocale);
    StartGame();
    EXPECT_EQ(LocalizationService::Instance()->CurrentLanguage(), GetParam().expectedLanguage);
    EXPECT_EQ(prefs->GetString(OptionManager::kLanguageKey), GetParam().expectedStored);
    // HasKey is checked too, because comparing the text alone would not tell an absent key from a
    // stored empty text.
    EXPECT_EQ(prefs->HasKey(OptionManager::kLanguageKey), !std::string(GetParam().expectedStored).empty());
}

// The region does not matter: en_GB gives en, and zh_TW shares the one Chinese setting with zh_CN.
// For de_DE and C English is shown without being stored, so IsLanguageSelected does not take it
// for a choice.
INSTANTIATE_TEST_SUITE_P(Devices, FirstRunLanguage,
                         ::testing::Values(LanguageCase{"zh_TW.UTF-8", "zh-CHS", "zh_chs"},  // Traditional Chinese
                                           LanguageCase{"zh_CN.UTF-8", "zh-CHS", "zh_chs"}, LanguageCase{"ko_KR.UTF-8", "ko", "ko"},
                                           LanguageCase{"en_GB.UTF-8", "en", "en"},
                                           LanguageCase{"de_DE.UTF-8", "en", ""},  // not supported: examined again next run
                                           LanguageCase{"C", "en", ""}));

TEST_F(StartupFixture, AStoredLanguageWinsOverTheDevice) {
    prefs->SetString(OptionManager::kLanguageKey, "zh_chs");
    DeviceLocale locale("ko_KR.UTF-8");
    StartGame();
    EXPECT_EQ(LocalizationService::Instance()->CurrentLanguage(), "zh-CHS");
    // With no selection made the device had no say, although ko_KR would have led to ko.
    EXPECT_EQ(LanguageSelections(), 0);
}

TEST(ManagerLoaderLanguage, CultureCodesMapToStoredValues) {
    using L = OptionManager::LanguageModeType;
    // Several codes may lead to one stored value: zh-CHS and zh-Hans both give zh_chs. EN matches
    // in spite of its case, and the unsupported fr gives no value at all.
    EXPECT_EQ(ManagerLoader::StoredLanguageFor("zh-CHS"), L::zh_chs);
    EXPECT_EQ(ManagerLoader::StoredLanguageFor("zh-Hans"), L::zh_chs);
    EXPECT_EQ(ManagerLoader::StoredLanguageFor("EN"), L::en);
    EXPECT_EQ(ManagerLoader::StoredLanguageFor("ko"), L::ko);
    EXPECT_EQ(ManagerLoader::StoredLanguageFor("fr"), std::nullopt);
}
