#include "match/IngameScene.h"

#include <nlohmann/json.hpp>

#include "match/BattleSetup.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
#include "backend/MatchBackendLink.h"
#include "backend/ServerNetworkManager.h"
#include "match/IngameController.h"
#include "match/InterSceneDataManager.h"
#include "match/MultiplayController.h"
#include "match/PhaseController.h"
#include "match/SandboxController.h"
#include "match/SpawnController.h"
#include "match/TileMaker.h"
#include "match/TileTemplate.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "ui/UICanvasSet.h"
#include "ui/ingame/IngameHUDLayout.h"

IngameSceneConfig IngameSceneConfig::Default() {
    IngameSceneConfig c;
    c.boards = {{BattleSetup::kTeam1Touchable, {0, 0, -15}, {20, 20}, 1.0f, false, true, 9},
                {BattleSetup::kTeam2Touchable, {0, 0, 15}, {20, 20}, 1.0f, true, true, 10},
                {BattleSetup::kTeam2Untouchable, {0, 0, 15}, {20, 20}, 1.0f, true, false, 11}};
    return c;
}

std::optional<IngameSceneConfig> IngameSceneConfig::FromJson(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<IngameSceneConfig> {
        if (error) *error = "scenes/Ingame.json: " + why;
        return std::nullopt;
    };
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a valid JSON object");
    IngameSceneConfig c = Default();
    try {
        c.maxTime = j.value("maxTime", c.maxTime);
        c.team1CostLimit = j.value("team1CostLimit", c.team1CostLimit);
        c.team2CostLimit = j.value("team2CostLimit", c.team2CostLimit);
        if (j.contains("boards")) {
            if (!j["boards"].is_array()) return fail("\"boards\" must be an array");
            for (const auto& b : j["boards"]) {
                std::string name = b.value("name", std::string());
                Board* board = nullptr;
                for (auto& existing : c.boards)
                    if (existing.name == name) board = &existing;
                if (!board) return fail("unknown board \"" + name + "\"");
                if (b.contains("position")) board->position = {b["position"][0].get<float>(), b["position"][1].get<float>(), b["position"][2].get<float>()};
                if (b.contains("gridWorldSize")) board->gridWorldSize = {b["gridWorldSize"][0].get<float>(), b["gridWorldSize"][1].get<float>()};
                board->nodeRadius = b.value("nodeRadius", board->nodeRadius);
                board->isReverse = b.value("isReverse", board->isReverse);
                board->showGridOnStart = b.value("showGridOnStart", board->showGridOnStart);
                board->layer = b.value("layer", board->layer);
                if (board->nodeRadius <= 0) return fail("board \"" + name + "\" needs a positive nodeRadius");
            }
        }
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("bad value: ") + e.what());
    }
    return c;
}

IngameSceneConfig IngameSceneConfig::Load() {
    auto text = Resources::LoadText("scenes/Ingame");
    if (!text) {
        Log::Warning("IngameSceneConfig.Load: scenes/Ingame.json is missing; using the defaults");
        return Default();
    }
    std::string error;
    auto config = FromJson(*text, &error);
    if (!config) {
        Log::Error("IngameSceneConfig.Load: " + error + "; using the defaults");
        return Default();
    }
    return *config;
}

const IngameSceneConfig::Board* IngameSceneConfig::FindBoard(const std::string& name) const {
    for (const auto& b : boards)
        if (b.name == name) return &b;
    return nullptr;
}

void IngameScene::Register(World& world) { world.RegisterScene(kName, [](World& w, Scene& s) { Build(w, s); }); }

void IngameScene::Build(World& world, Scene& scene) {
    (void)scene;
    const IngameSceneConfig config = IngameSceneConfig::Load();
    UICanvasSet canvases = UICanvasSet::Build(world);
    // The screen and the battle camera come first, so that they hear the controllers' first calls.
    IngameHUDLayout::Build(world, canvases.popupCanvas->gameObject(), IngameHUDConfig::Load());
    world.CreateObject("PhaseController")->AddComponent<PhaseController>();
    world.CreateObject("CharacterListModel")->AddComponent<CharacterListModel>();
    auto tile = TileTemplate::Shared();
    for (const auto& b : config.boards) {
        GameObject* o = world.CreateObject(b.name);
        o->layer = b.layer;
        o->transform.SetPosition(b.position);
        auto* maker = o->AddComponent<TileMaker>();
        maker->gridWorldSize = b.gridWorldSize;
        maker->nodeRadius = b.nodeRadius;
        maker->isReverse = b.isReverse;
        maker->showGridOnStart = b.showGridOnStart;
        maker->whiteTile = tile;
    }
    GameObject* team1 = world.CreateObject("Team 1 Units");
    GameObject* team2 = world.CreateObject("Team 2 Units");
    auto* spawn = world.CreateObject("SpawnController")->AddComponent<SpawnController>();
    spawn->team1ObjectParent = team1;
    spawn->team2ObjectParent = team2;
    spawn->team1CostLimit = config.team1CostLimit;
    spawn->team2CostLimit = config.team2CostLimit;
    world.CreateObject("CampaignController")->AddComponent<CampaignController>();
    world.CreateObject("SandboxController")->AddComponent<SandboxController>();
    world.CreateObject("MultiplayController")->AddComponent<MultiplayController>();
    auto* match = world.CreateObject("IngameController")->AddComponent<IngameController>();
    match->maxTime = config.maxTime;
    // The backend client of the run, when there is one, hears the match's start and result.
    ServerNetworkManager* backend = world.Instance<ServerNetworkManager>();
    InterSceneDataManager* setup = world.Instance<InterSceneDataManager>();
    if (backend && setup) MatchBackendLink::Connect(*match, *backend, *setup);
}
