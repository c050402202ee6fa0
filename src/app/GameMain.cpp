// The game: ./brelvak play [--backend URL] [--data-dir DIR] [--seed N]. Its full log is the data
// folder's game.log; standard error shows the warnings and errors.
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/BattleArchive.h"
#include "app/GameScenes.h"
#include "app/IngameController.h"
#include "app/PlayOptions.h"
#include "app/Screen.h"
#include "match/BattleRules.h"
#include "platform/AdService.h"
#include "platform/AnalyticsService.h"
#include "platform/BackendClient.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SocialService.h"
#include "platform/World.h"
#include "platform/desktop/DesktopApp.h"
#include "server/BackendClientFactory.h"

namespace {
// Steady-clock ticks differ from run to run, which is enough to vary the game when no seed was
// given.
uint64_t ClockSeed() { return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()); }

// The player reads warnings and errors on standard error; every line, the steps of sign-in and
// scene changes among them, goes to the file "game.log" of the data folder, begun anew each run.
void LogToDataFolder() {
    // Opened once, on the first call, and kept for the life of the process, so the data folder
    // must be set by then. If it cannot be opened, file is null and only standard error is served.
    static std::FILE* file = std::fopen(OwnerOnlyDataFilePath("game.log").c_str(), "w");
    Log::SetSink([](const Log::Line& line) {
        const char* prefix = line.level == Log::Level::Error ? "error: " : line.level == Log::Level::Warning ? "warning: " : "";
        if (file) {
            std::fprintf(file, "%s%s\n", prefix, line.text.c_str());
            // Flushed after each line, so that the last lines before a crash are in the file.
            std::fflush(file);
        }
        if (line.level != Log::Level::Info) std::fprintf(stderr, "%s%s\n", prefix, line.text.c_str());
    });
}
}  // namespace

int main(int argc, char** argv) {
    const ParsedPlayOptions parsed = PlayOptions::Parse(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    const PlayOptions& options = *parsed.options;
    Log::UseStderr();

    std::string error;
    DesktopApp::Options desktop;
    auto app = DesktopApp::Open(desktop, &error);
    if (!app) {
        std::fprintf(stderr, "brelvak play: %s\n", error.c_str());
        return 1;
    }

    if (!options.dataDir.empty()) SetDataFolder(options.dataDir);
    LogToDataFolder();
    PreferenceStore::Default();  // opened before the first scene: a damaged file is told at the first sign-in
    Random::InitState(options.seed ? *options.seed : ClockSeed());
    World world(BattleRules::kFrameStep);

    SocialService social({DataFolder(), {}});
    SocialService::SetCurrent(&social);
    std::unique_ptr<BackendClient> backend = MakeBackendClient(options.backendUrl, DataFolder(), Resources::ContentRoot() + "/title",
                                                               &social, &error);
    if (!backend) {
        std::fprintf(stderr, "brelvak play: cannot start the embedded backend: %s\n", error.c_str());
        return 1;
    }
    BackendClient::SetCurrent(backend.get());

    SimulatedAdService ads;
    ads.settings.interactive = true;
    AdService::Install(&ads);
    AnalyticsService::Current().SetRecordFile(DataFilePath("analytics_events.jsonl"));

    Screen::SetResolutionHandler([&app](World& w, int width, int height, bool fullScreen) {
        app->window().SetSize(width, height, fullScreen);
        w.screenSize = glm::vec2(app->window().DrawableSize());
    });
    if (!options.replayFile.empty()) {
        auto replay = BattleReplay::FromFiles(options.replayFile, options.opponentFile, &error);
        if (!replay) {
            std::fprintf(stderr, "brelvak play: %s\n", error.c_str());
            return 1;
        }
        IngameController::SetStartupReplay(std::move(*replay));
    }
    BattleArchive::SetEnabled(true);
    GameScenes::Register(world);
    world.LoadScene(GameScenes::kFirstScene);
    app->Run(world, [] { return Screen::targetFrameRate(); });

    Screen::SetResolutionHandler(nullptr);
    AdService::Install(nullptr);
    BackendClient::SetCurrent(nullptr);
    SocialService::SetCurrent(nullptr);
    return 0;
}
