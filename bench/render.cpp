// Drawing cost of a battle in the game window: frames per second of a sandbox battle of 60 against
// 60 at 1280x720 on each graphics quality, and the scene's draw calls per frame for several army
// sizes (they must not grow with the units). Meant for a software renderer: without a display it
// starts itself again under xvfb-run with Mesa's software OpenGL. Prints "name value unit" lines.
#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/IngameController.h"
#include "app/IngameScene.h"
#include "match/BattleRules.h"
#include "match/BattleSetup.h"
#include "match/BattlefieldMap.h"
#include "match/InterSceneDataManager.h"
#include "match/PhaseController.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/render/GraphicsQuality.h"
#include "ui/UIManager.h"
#include "units/UnitTemplate.h"

namespace {
// Frames measured per quality; BRELVAK_RENDER_BENCH_FRAMES sets another number for a quick look.
int MeasuredFrames() {
    const char* frames = std::getenv("BRELVAK_RENDER_BENCH_FRAMES");
    return frames && std::atoi(frames) > 0 ? std::atoi(frames) : 120;
}

double NowSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Without a display: the same program under a virtual X server, drawn by Mesa on the processor.
void RestartUnderXvfbIfNeeded(char** argv) {
    if (std::getenv("DISPLAY") || std::getenv("BRELVAK_RENDER_BENCH_CHILD")) return;
    setenv("BRELVAK_RENDER_BENCH_CHILD", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    char* args[] = {const_cast<char*>("xvfb-run"),
                    const_cast<char*>("-a"),
                    const_cast<char*>("-s"),
                    const_cast<char*>("-screen 0 1280x720x24"),
                    argv[0],
                    nullptr};
    execvp("xvfb-run", args);
    std::fprintf(stderr, "bench render: no display and no xvfb-run (install xvfb)\n");
    std::exit(1);
}

// The in-game scene on map 1 with both boards filled row by row, perTeam units each.
struct Battle {
    std::unique_ptr<World> world;
    int placed[2] = {0, 0};

    Battle(DesktopApp& app, int perTeam) {
        Random::InitState(7);
        world = std::make_unique<World>(BattleRules::kFrameStep);
        BattlefieldMap::RegisterScenes(*world);
        IngameScene::Register(*world);
        GameObject* managers = world->CreateObject("Managers");
        world->DontDestroyOnLoad(managers);
        managers->AddComponent<InterSceneDataManager>()->CurrentBattleType = BattleType::SANDBOX;
        managers->AddComponent<UIManager>();
        app.Attach(*world);
        world->LoadSceneNow(IngameScene::kName);
        world->Instance<IngameController>()->autoSetUp = false;
        world->LoadSceneNow("Map_01", LoadSceneMode::Additive);
        world->Step();
        TileMaker* board1 = BattleSetup::Board(*world, BattleRules::kTeam1Touchable);
        TileMaker* board2 = BattleSetup::Board(*world, BattleRules::kTeam2Untouchable);
        if (board2 && !board2->IsBuilt()) board2->Init();
        if (TileMaker* sandbox2 = BattleSetup::Board(*world, BattleRules::kTeam2Touchable)) sandbox2->gameObject()->SetActive(false);
        if (SpawnController* spawn = world->Instance<SpawnController>()) spawn->SetTeam1CostLimit(1000000);
        Fill(board1, 1, perTeam,
             {"CharacterHumanFootMan", "CharacterHumanSpearman", "CharacterElfArcher", "CharacterHumanKnight", "CharacterHumanPriest",
              "CharacterDwarfRifleman", "CharacterDwarfWarrior", "CharacterElfHuntress"});
        Fill(board2, 2, perTeam,
             {"CharacterOrcGrunt", "CharacterOrcJavelin", "CharacterUndeadZombie", "CharacterGoblinCutthroat", "CharacterTrollShaman",
              "CharacterTrollBrute", "CharacterOrcPeon", "CharacterUndeadNecromancer"});
        world->Step();
        UIManager::SetCanvasShowingIn(*world, UIManager::kFadeCanvas, false);
        world->Instance<PhaseController>()->CurrentGamePhase = GamePhaseType::IN_BATTLE;
    }

    void Fill(TileMaker* board, int team, int count, const std::vector<std::string>& ids) {
        SpawnController* spawn = world->Instance<SpawnController>();
        if (!board || !spawn) return;
        for (int y = 0; y < board->gridSizeY; ++y)
            for (int x = 0; x < board->gridSizeX; ++x) {
                if (placed[team - 1] >= count) return;
                TileInfo* tile = board->TileInfoAt(x, y);
                auto unit = UnitTemplate::Find(ids[size_t(x + y * board->gridSizeX) % ids.size()]);
                if (!tile || !unit || tile->unit || tile->GetIsHolding()) continue;
                if (spawn->PlaceUnit(tile, *unit, 1, team, board)) ++placed[team - 1];
            }
    }
};

const char* NameOf(GraphicsQuality quality) {
    return quality == GraphicsQuality::Low ? "low" : quality == GraphicsQuality::Medium ? "medium" : "high";
}
}  // namespace

int main(int, char** argv) {
    RestartUnderXvfbIfNeeded(argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetSink({});
    PreferenceStore::SetDefault(PreferenceStore::InMemory());
    DesktopApp::Options options;
    options.audio = false;
    options.window.resizable = false;
    std::string error;
    auto app = DesktopApp::Open(options, &error);
    if (!app) {
        std::fprintf(stderr, "bench render: %s\n", error.c_str());
        return 1;
    }
    std::printf("renderer \"%s\" (software: %s)\n", GraphicsSettings::RendererName().c_str(),
                GraphicsSettings::IsSoftwareRenderer() ? "yes" : "no");
    const glm::ivec2 size = app->window().DrawableSize();
    std::printf("window %dx%d\n", size.x, size.y);

    // Frames per second of 60 against 60, one world step per frame, on each quality.
    for (GraphicsQuality quality : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High}) {
        GraphicsSettings::SetQuality(quality);
        Battle battle(*app, 60);
        const int measured = MeasuredFrames();
        for (int i = 0; i < measured / 2; ++i) app->Frame(*battle.world, battle.world->fixedStep);
        // Each frame as the game's loop runs it (events, one step, drawing, presenting), with the
        // step and the drawing also timed on their own.
        double stepSeconds = 0, drawSeconds = 0;
        const double start = NowSeconds();
        for (int i = 0; i < measured; ++i) {
            app->PumpEvents(*battle.world);
            const double t0 = NowSeconds();
            battle.world->Step();
            const double t1 = NowSeconds();
            app->RenderFrame(*battle.world);
            app->Present();
            drawSeconds += NowSeconds() - t1;
            stepSeconds += t1 - t0;
        }
        const double seconds = NowSeconds() - start;
        std::printf("render_fps_60v60_%s %.1f fps\n", NameOf(quality), double(measured) / seconds);
        std::printf("render_step_ms_60v60_%s %.2f ms\n", NameOf(quality), stepSeconds * 1000.0 / measured);
        std::printf("render_draw_ms_60v60_%s %.2f ms\n", NameOf(quality), drawSeconds * 1000.0 / measured);
        // The 3D scene alone, finished before the clock is read.
        double sceneSeconds = 0;
        const int sceneFrames = std::max(1, measured / 6);
        for (int i = 0; i < sceneFrames; ++i) {
            const double t0 = NowSeconds();
            app->scene().Render(*battle.world, app->window().DrawableSize());
            glFinish();
            sceneSeconds += NowSeconds() - t0;
        }
        std::printf("render_scene_ms_60v60_%s %.2f ms\n", NameOf(quality), sceneSeconds * 1000.0 / sceneFrames);
    }

    // Draw calls per frame against the army size, in the middle of the fight (shots and effects
    // in flight), on Low and High.
    for (GraphicsQuality quality : {GraphicsQuality::Low, GraphicsQuality::High}) {
        GraphicsSettings::SetQuality(quality);
        for (int perTeam : {1, 10, 30, 60}) {
            Battle battle(*app, perTeam);
            int most = 0, marks = 0;
            for (int i = 0; i < 300; ++i) {
                app->Frame(*battle.world, battle.world->fixedStep);
                most = std::max(most, app->scene().stats().drawCalls);
                marks = std::max(marks, app->scene().stats().overlayMarks);
            }
            std::printf("render_draw_calls_%s_%dv%d %d calls/frame (overlay marks up to %d)\n", NameOf(quality), battle.placed[0],
                        battle.placed[1], most, marks);
        }
    }
    return 0;
}
