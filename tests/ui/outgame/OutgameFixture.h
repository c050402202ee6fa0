/*
 * Runs the outgame scene inside the test process, with fakes for the backend, the platform account
 * and the ads that a test scripts through the fixture's members. SetUp installs them as the
 * process-wide current services before it builds the world, and TearDown takes the world down
 * before the services. A test seeds preferences and answers, calls StartGame and then moves time
 * itself by steps or seconds. Helpers find pages, popups, canvases and alerts in the live scene,
 * so checks read what the player would see. As the services are global, two live fixtures in one
 * process would overwrite each other's.
 */
#pragma once
// The outgame scene over a scripted backend, with the platform account service simulated: the
// world steps 0.05 s, preferences are in memory, the data folder is a fresh temporary folder in
// which the platform remembers a signed-in user (ForgetPlatformSignIn drops it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakePlatformTransport.h"
#include "TempFolder.h"
#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "app/outgame/OutgameController.h"
#include "app/outgame/OutgameSceneBuilder.h"
#include "app/outgame/PageOpen.h"
#include "backend/FakeBackendClient.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "platform/AdService.h"
#include "platform/DataFolder.h"
#include "platform/Device.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/SocialService.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIPopupAlert.h"

struct OutgameFixture : ::testing::Test {
    // Twenty steps make a second: the usual wait of 4 steps is 0.2 s, and the 30 steps of
    // StartGame are 1.5 s.
    static constexpr float kStep = 0.05f;

    std::shared_ptr<PreferenceStore> prefs;
    std::optional<TempFolder> dataFolder;  // the run's data folder, fresh for each SetUp
    std::filesystem::path dir;             // its path
    // Held by value and reset by assignment, so the address handed to BackendClient::SetCurrent
    // stays the same when a test runs SetUp again.
    FakeBackendClient backend;
    FakePlatformTransport platform;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<SimulatedAdService> ads;
    // Declared last and so destroyed first, before the services that its objects may use.
    std::unique_ptr<World> world;

    // A test may run TearDown and SetUp again to start over (tables of whole runs).
    void SetUp() override {
        prefs = PreferenceStore::InMemory();
        backend = FakeBackendClient();
        // A video takes 0.1 s to load and 0.2 s to play, so a test that runs 0.5 s sees it end and
        // has 0.2 s left for the backend's answer.
        ads = std::make_unique<SimulatedAdService>(
            SimulatedAdService::Settings{.placementReady = true, .videoSeconds = 0.2f, .loadSeconds = 0.1f});
        // The log and the device records are global. What an earlier test left there would
        // otherwise satisfy a later check for a line or a quit request.
        Log::SetSink({});
        Log::Clear();
        Device::ResetRecords();
        PreferenceStore::SetDefault(prefs);
        dataFolder.emplace("brelvak-outgame");
        dir = dataFolder->Path();
        SetDataFolder(dir.string());
        platform = FakePlatformTransport();
        // The session file is in place before the service is created on this folder, so the
        // service can find a remembered user whenever it looks.
        WriteFileText((dir / SocialService::kSessionFile).string(),
                      R"({"userId":"pa-player","userName":"player","accountTicket":"ticket-of-player-0123456789abcdef0123"})");
        social = std::make_unique<SocialService>(SocialService::Options{dir.string(), platform.Transport()});
        SocialService::SetCurrent(social.get());
        BackendClient::SetCurrent(&backend);
        AdService::Install(ads.get());
        // Default answers for sign-in, which a test may overwrite in whole or by a single field.
        // The version 7 matches the season key that SeedReturningGuest marks as seen; another
        // number would bring up the season notice.
        backend.functions["rankOfPlayer"].functionResult = {{"rank", 12}, {"elo", 1530}, {"reset", "2024-03-18T00:00:00Z"}, {"version", 7}};
        backend.functions["receiveWeeklyReward"].functionResult = {{"did_receive", false}};
        // Built after the services are installed, so that objects started by the scene find them.
        world = std::make_unique<World>(kStep);
        OutgameSceneBuilder::Register(*world);
        // An empty scene is enough to check by name that a battle was loaded. A test that needs
        // canvases there registers the scene again.
        world->RegisterScene("Ingame", [](World&, Scene&) {});
    }
    void TearDown() override {
        // The world goes first, while the services are still installed, because its objects may
        // reach for them as they are destroyed. After that each service is unregistered before it
        // is freed, so no global pointer is left dangling.
        world.reset();
        AdService::Install(nullptr);
        ads.reset();
        BackendClient::SetCurrent(nullptr);
        SocialService::SetCurrent(nullptr);
        social.reset();
        SetDataFolder("");
        PreferenceStore::SetDefault(nullptr);
        Device::ResetRecords();
        dataFolder.reset();
    }

    // ---- the run
    void StartGame(int steps = 30) {
        // The load itself happens at once, but sign-in needs the steps that follow to get its
        // answers.
        world->LoadSceneNow(OutgameSceneBuilder::kSceneName);
        Steps(steps);
    }
    // A returning player who signs in as a guest: mode stored, a nickname, a flag, this season's
    // notice already seen.
    // The platform no longer remembers its user: its sign-in asks on the platform's sign-in screen.
    void ForgetPlatformSignIn() { social->SignOut(); }
    // Call this before StartGame, since sign-in works from these values. Single values may be
    // changed in between, as the platform account test does with the login mode.
    void SeedReturningGuest() {
        prefs->SetInt(OptionManager::kLoginModeKey, int(OptionManager::LoginModeType::GUEST));
        prefs->SetInt(OptionManager::kFlagKey, 12);
        prefs->SetInt(OutgameController::SeasonAlertKey(7), 1);
        prefs->SetInt("LOG_IN", 1);
        backend.signInResult.displayName = "Knight#1234";
        backend.balances["DR"] = 0;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step();
    }
    void Seconds(float s) { world->RunFor(s); }
    // The key is held for one step so that the input sees the press, and released before the
    // further steps so that it is not still down while popups open or close.
    void PressBack() {
        world->GetInput().PressKey(KeyCode::Escape);
        world->Step();
        world->GetInput().ReleaseKey(KeyCode::Escape);
        Steps(4);
    }

    // ---- the scene
    std::string ActiveScene() const { return world->ActiveScene()->name; }
    OutgameController* controller() const { return world->FindObjectOfType<OutgameController>(true); }
    ServerNetworkManager* server() const { return world->Instance<ServerNetworkManager>(); }
    OptionManager* options() const { return world->Instance<OptionManager>(); }
    SceneChangeManager* scenes() const { return world->Instance<SceneChangeManager>(); }
    template <typename T>
    T* Find() const {
        // The true also takes in inactive objects, so a closed popup is found as well. A result
        // other than null therefore does not mean that it is showing; IsOpen tells that.
        return world->FindObjectOfType<T>(true);
    }
    template <typename T>
    bool IsOpen() const {
        T* popup = Find<T>();
        return popup && popup->gameObject()->activeInHierarchy();
    }
    bool Showing(const char* canvas) const { return UIManager::IsCanvasShowingIn(*world, canvas); }
    bool Loading() const { return Showing(UIManager::kLoadingCanvas); }

    // Open alerts, oldest first.
    std::vector<UIPopupAlert*> Alerts() const { return world->FindObjectsOfType<UIPopupAlert>(); }
    // Tests compare the whole list rather than one entry, so a surplus alert fails them too.
    std::vector<std::string> AlertTexts() const {
        std::vector<std::string> texts;
        for (UIPopupAlert* a : Alerts()) texts.push_back(a->contentText->text);
        return texts;
    }
    UIPopupAlert* LastAlert() const {
        auto alerts = Alerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    static std::string Text(const std::string& key) { return LocalizationService::Instance()->Get(key); }
    // Gives false without running any step if there is no alert or no button; otherwise it returns
    // what the click returned, after four steps for the consequences to play out.
    bool Accept(UIPopupAlert* alert) {
        if (!alert || !alert->acceptButton) return false;
        bool clicked = alert->acceptButton->Click();
        Steps(4);
        return clicked;
    }
    // An alert that leaves no choice has no cancel button, and then this returns false and the
    // alert stays.
    bool Cancel(UIPopupAlert* alert) {
        if (!alert || !alert->cancelButton) return false;
        bool clicked = alert->cancelButton->Click();
        Steps(4);
        return clicked;
    }
    // Counts lines, not occurrences: a line that holds the fragment twice adds one.
    int CountLines(const std::string& fragment) const {
        return int(std::count_if(Log::Lines().begin(), Log::Lines().end(),
                                 [&](const Log::Line& l) { return l.text.find(fragment) != std::string::npos; }));
    }
};
