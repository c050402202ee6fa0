#pragma once
// A headless outgame for the screens: the managers they read (catalogue, campaigns, inter-scene
// data, backend client over a scripted backend, UIManager), the canvases, and every screen built
// by OutgameScreens with recording hooks. The world steps 0.05 s, so a popup's 0.1 s animation
// ends within three steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backend/FakeBackendClient.h"
#include "backend/ServerNetworkManager.h"
#include "data/CampaignDataManager.h"
#include "data/UnitDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/Device.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UICanvasSet.h"
#include "ui/UIManager.h"
#include "ui/UIPopupAlert.h"
#include "ui/outgame/screens/OutgameScreens.h"
#include "units/UnitTemplate.h"

namespace screens_test {

// A unit template registered under "units/<id>" so that the catalogue finds it without a file.
inline void RegisterUnit(const std::string& id, const std::string& json) {
    std::vector<std::string> errors;
    auto t = UnitTemplate::FromJson(id, id + ".json", json, &errors);
    // ASSERT leaves only this function, so after a bad template the calling test goes on with a
    // failure already recorded.
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0]);
    Resources::RegisterTemplate("units/" + id, t);
}

inline UnitModel Unit(const std::string& id, bool possessed, int level, int price) {
    UnitModel m;
    m.characterId = id;
    m.isPossessed = possessed;
    m.level = level;
    m.priceToUpgrade = price;
    return m;
}

// Looks the text up in the language current at the call, so expected texts follow a change of
// language.
inline std::string L(const std::string& key) { return LocalizationService::Instance()->Get(key); }

}  // namespace screens_test

struct ScreensFixture : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    World world{0.05f};
    FakeBackendClient backend;
    // The managers are components of an object in the world, so these pointers are not to be
    // deleted and are valid only while the world lives.
    UIManager* ui = nullptr;
    UnitDataManager* units = nullptr;
    CampaignDataManager* campaigns = nullptr;
    InterSceneDataManager* inter = nullptr;
    ServerNetworkManager* server = nullptr;
    UICanvasSet canvases;
    GameObject* pageCanvas = nullptr;
    OutgameScreens screens;

    // ---- what the hooks were asked
    std::vector<std::tuple<ShopType, std::string, bool>> purchases;
    std::vector<BattleType> battlesStarted;
    int topBarRefreshes = 0;
    int mainPageRefreshes = 0;

    void SetUp() override {
        Log::SetSink({});
        // The log is shared by the whole process; without clearing it, Log::Contains could match a
        // line from an earlier test.
        Log::Clear();
        Device::ResetRecords();
        PreferenceStore::SetDefault(prefs);
        // Set before the managers are added, so one that asks for the current client finds the
        // fake.
        BackendClient::SetCurrent(&backend);
        LocalizationService::Instance()->SetCurrentLanguage("en");
        GameObject* managers = world.CreateObject("Managers");
        ui = managers->AddComponent<UIManager>();
        units = managers->AddComponent<UnitDataManager>();
        campaigns = managers->AddComponent<CampaignDataManager>();
        inter = managers->AddComponent<InterSceneDataManager>();
        server = managers->AddComponent<ServerNetworkManager>();
        canvases = UICanvasSet::Build(world, {.coverOnStart = false});
        pageCanvas = UICanvasSet::MakeCanvas(world, "Page Canvas", 10)->gameObject();
        // Needs both canvases, so it comes after them; the hooks assigned below live in the object
        // it returns.
        screens = OutgameScreens::Build(world, pageCanvas, canvases.popupCanvas->gameObject());
        screens.hooks->purchaseUnitItem = [this](ShopType t, const std::string& id, bool free) { purchases.emplace_back(t, id, free); };
        screens.hooks->startIngame = [this](BattleType type) { battlesStarted.push_back(type); };
        screens.hooks->refreshTopBar = [this] { ++topBarRefreshes; };
        screens.hooks->refreshMainPage = [this] { ++mainPageRefreshes; };
        world.Step();
    }
    // Runs before the members are destroyed, so the global pointers never outlast the store and
    // the backend they point to.
    void TearDown() override {
        PreferenceStore::SetDefault(nullptr);
        BackendClient::SetCurrent(nullptr);
    }

    // The default of four steps is 0.2 s, enough for an animation of 0.1 s with room for a reply
    // before it.
    void Steps(int n = 4) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    // The cast is needed because the query takes a non-const world while this method is const.
    bool LoadingShows() const { return UIManager::IsCanvasShowingIn(const_cast<World&>(world), UIManager::kLoadingCanvas); }
    // The texts of the alerts that are open, oldest first.
    std::vector<std::string> AlertTexts() const {
        std::vector<std::string> texts;
        for (UIPopupAlert* alert : world.FindObjectsOfType<UIPopupAlert>())
            if (alert->IsOpen() && alert->contentText) texts.push_back(alert->contentText->text);
        return texts;
    }
    // Unlike AlertTexts this does not check whether the alert is open, and it gives null when
    // there is none, so a test makes sure an alert was raised before using it.
    UIPopupAlert* LastAlert() const {
        auto alerts = world.FindObjectsOfType<UIPopupAlert>();
        return alerts.empty() ? nullptr : alerts.back();
    }
};
