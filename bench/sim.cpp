// Two armies charging each other on a map, N per side, at the game's frame step. Measures the
// whole battle frame and, inside the same frames, the dtCrowd::update of its agents (the
// navigation the battle cannot avoid); for reference also a separate crowd started from the same
// agents, settings and destinations.
//
// Then the balance lab's work: whole campaign-sized battles one after another on one thread
// (each human campaign stage's army against the monster stage of the same place), with every
// map's navigation mesh already built once: the set-up of one battle and the battles a core
// fights in a minute, both in the thread's processor time.
//
// Prints "name value unit" lines. `bench_sim crowd` or `bench_sim balance` runs one part only,
// `bench_sim crowd N` the battle of N a side only.
#include <DetourCrowd.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "match/BattleRules.h"
#include "match/BattlefieldMap.h"
#include "match/CharacterListModel.h"
#include "match/HeadlessBattle.h"
#include "match/MapData.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

namespace {

constexpr float kStep = BattleRules::kFrameStep;
constexpr int kWarmupFrames = 30;
constexpr int kMeasuredFrames = 360;
constexpr int kBalanceRounds = 3;  // seeds per campaign pair

const char* kSoldier = R"({
  "stat": {"cost": 10, "coolTime": 1.0, "speed": 3.5, "attack": 6, "maxHP": 400, "range": 1.4, "accuracy": 0.9,
           "reduceDamageFromSmall": 0.1},
  "state": {}, "weapon": {"weaponAnimationType": 0},
  "agent": {"radius": 0.45, "height": 1.8, "stoppingDistance": 0.5, "acceleration": 16},
  "model": [{"name": "torso", "shape": "box", "position": [0, 1.1, 0], "size": [0.5, 0.7, 0.3]},
            {"name": "rightArm", "parent": "torso", "shape": "box", "position": [0.35, 0, 0], "size": [0.15, 0.6, 0.15]}]
})";

const char* kArcher = R"({
  "stat": {"cost": 12, "coolTime": 1.6, "speed": 3.0, "attack": 5, "maxHP": 250, "range": 12.0, "accuracy": 0.7},
  "state": {}, "weapon": {"weaponAnimationType": 1, "projectile": {"projectileSpeed": 25, "model": [{"name": "shaft", "shape": "box", "size": [0.05, 0.05, 0.8]}]}},
  "agent": {"radius": 0.45, "height": 1.8, "stoppingDistance": 0.5, "acceleration": 16},
  "model": [{"name": "torso", "shape": "box", "position": [0, 1.1, 0], "size": [0.5, 0.7, 0.3]}]
})";

double NowMs() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Processor time of this thread: what a battle costs a core, whatever else the machine runs.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
    double battleFrameMs = 0;
    double crowdFrameMs = 0;      // the battle's own crowd update
    double bareCrowdFrameMs = 0;  // a separate crowd from the same start
};

Figures Run(int perSide, int measuredFrames) {
    Random::InitState(12345);
    World world(kStep);
    BattlefieldMap::RegisterScenes(world);
    world.CreateObject("PhaseController")->AddComponent<PhaseController>();
    auto* roster = world.CreateObject("CharacterListModel")->AddComponent<CharacterListModel>();
    if (world.HasScene("Map_01")) {
        world.LoadSceneNow("Map_01", LoadSceneMode::Additive);
    } else {
        // Without authored maps: the same open ground the maps use.
        MapData map;
        auto* nav = world.CreateObject("Navigation")->AddComponent<NavigationSystem>();
        nav->Build(map.ToNavMeshInput());
    }
    NavigationSystem* nav = world.FindObjectOfType<NavigationSystem>();
    nav->crowdSettings.capacity = 2 * perSide + 16;

    // The authored footmen and archers of both camps; plain built-in soldiers without content.
    std::shared_ptr<const UnitTemplate> melee[2] = {UnitTemplate::Find("CharacterHumanFootMan"), UnitTemplate::Find("CharacterOrcGrunt")};
    std::shared_ptr<const UnitTemplate> ranged[2] = {UnitTemplate::Find("CharacterElfArcher"), UnitTemplate::Find("CharacterOrcJavelin")};
    std::shared_ptr<const UnitTemplate> soldier = UnitTemplate::FromJson("BenchSoldier", "bench soldier", kSoldier, nullptr);
    std::shared_ptr<const UnitTemplate> archer = UnitTemplate::FromJson("BenchArcher", "bench archer", kArcher, nullptr);
    for (int k = 0; k < 2; ++k) {
        if (!melee[k]) melee[k] = soldier;
        if (!ranged[k]) ranged[k] = archer;
    }
    // Blocks 20 wide, 1.3 apart; the largest armies stand closer and wider, so that they too
    // stand on the 64 x 80 ground and every unit joins the crowd.
    const bool large = perSide > 400;
    const int columns = large ? 56 : 20;
    const float spacing = large ? 1.0f : 1.3f;
    const float front = large ? 5.0f : 12.0f;
    for (int team = 1; team <= 2; ++team) {
        for (int i = 0; i < perSide; ++i) {
            int row = i / columns, col = i % columns;
            float x = (float(col) - (columns - 1) / 2.0f) * spacing;
            float z = (team == 1 ? -front : front) + (team == 1 ? -1.0f : 1.0f) * float(row) * spacing;
            const UnitTemplate& t = (row % 4 == 3) ? *ranged[team - 1] : *melee[team - 1];
            GameObject* unit = t.Instantiate(world);
            unit->transform.SetPosition({x, 0, z});
            unit->transform.SetEulerAngles({0, team == 1 ? 0.0f : 180.0f, 0});
            unit->GetComponent<CharacterState>()->SetTeam(team);
        }
    }
    roster->RefreshList();
    world.Step();
    world.Instance<PhaseController>()->CurrentGamePhase = GamePhaseType::IN_BATTLE;
    for (int i = 0; i < kWarmupFrames; ++i) world.Step();

    // Snapshot of the crowd for the bare run: every agent's place, settings and destination.
    struct AgentCopy {
        float pos[3];
        float target[3];
        bool hasTarget;
        dtCrowdAgentParams params;
    };
    std::vector<AgentCopy> copies;
    for (NavAgent* agent : nav->agents()) {
        if (!agent) continue;
        AgentCopy c{};
        glm::vec3 p = agent->transform().position();
        glm::vec3 d = agent->destination();
        c.pos[0] = p.x, c.pos[1] = p.y, c.pos[2] = p.z;
        c.target[0] = d.x, c.target[1] = d.y, c.target[2] = d.z;
        c.hasTarget = agent->hasDestination() && !agent->isStopped;
        c.params = nav->AgentParams(*agent);
        copies.push_back(c);
    }

    dtCrowd* bare = dtAllocCrowd();
    if (!NavigationSystem::InitCrowd(*bare, nav->capacity(), nav->maxAgentRadius(), nav->navMesh())) {
        std::fprintf(stderr, "bench sim: the bare crowd could not be made (capacity %d)\n", nav->capacity());
        std::exit(1);
    }
    const dtQueryFilter* filter = bare->getFilter(0);
    const float ext[3] = {2, 4, 2};
    for (const AgentCopy& c : copies) {
        int idx = bare->addAgent(c.pos, &c.params);
        if (idx < 0 || !c.hasTarget) continue;
        dtPolyRef ref = 0;
        float nearest[3];
        bare->getNavMeshQuery()->findNearestPoly(c.target, ext, filter, &ref, nearest);
        if (ref) bare->requestMoveTarget(idx, ref, nearest);
    }
    // Frames of the two alternate, so that both see the same load on the machine.
    double battle = 0, crowd = 0, bareCrowd = 0;
    for (int i = 0; i < measuredFrames; ++i) {
        double t0 = NowMs();
        world.Step();
        double t1 = NowMs();
        bare->update(kStep, nullptr);
        double t2 = NowMs();
        battle += t1 - t0;
        crowd += nav->lastCrowdUpdateMs();
        bareCrowd += t2 - t1;
    }
    dtFreeCrowd(bare);
    return {battle / measuredFrames, crowd / measuredFrames, bareCrowd / measuredFrames};
}

void CrowdFigures(int onlySize) {
    for (int n : {100, 400, 1600}) {
        if (onlySize && n != onlySize) continue;
        Figures f = Run(n, kMeasuredFrames);
        std::printf("battle_frame_ms_%dv%d %.3f ms\n", n, n, f.battleFrameMs);
        std::printf("crowd_frame_ms_%dv%d %.3f ms\n", n, n, f.crowdFrameMs);
        std::printf("bare_crowd_frame_ms_%dv%d %.3f ms\n", n, n, f.bareCrowdFrameMs);
        std::printf("battle_over_crowd_%dv%d %.3f ratio\n", n, n, f.crowdFrameMs > 0 ? f.battleFrameMs / f.crowdFrameMs : 0.0);
        if (n == 400) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("peak_rss_mb_400v400 %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
        }
        std::fflush(stdout);
    }
}

// Human campaign stage i's army (on team 1's board) against monster stage i's (on the enemy
// board), on the human stage's map: battles of the size a campaign fights.
std::vector<BattlePlan> CampaignPlans() {
    std::vector<BattlePlan> plans;
    const std::string dir = Resources::ContentRoot() + "/campaigns/";
    for (int stage = 1; stage <= 10; ++stage) {
        char human[64], monster[64];
        std::snprintf(human, sizeof human, "campaign_human_%02d.json", stage);
        std::snprintf(monster, sizeof monster, "campaign_monster_%02d.json", stage);
        std::string error;
        auto team1 = HeadlessBattle::ReadArmy(dir + human, &error);
        auto team2 = HeadlessBattle::ReadArmy(dir + monster, &error);
        if (!team1 || !team2) continue;
        BattlePlan plan;
        plan.battleType = BattleType::CAMPAIGN;
        plan.team1 = *team1;
        plan.team1.boardSize.reset();
        plan.team2 = *team2;
        plan.map = (stage - 1) % 3 + 1;
        plan.maxSeconds = 120;
        plans.push_back(plan);
    }
    return plans;
}

void BalanceFigures() {
    std::vector<BattlePlan> plans = CampaignPlans();
    if (plans.empty()) {
        std::fprintf(stderr, "bench sim: no campaign stages to fight in %s\n", Resources::ContentRoot().c_str());
        std::exit(1);
    }
    // One battle of each plan first: every map has been loaded and its mesh built once.
    std::string error;
    for (const BattlePlan& plan : plans)
        if (!HeadlessBattle::Run(plan, &error)) {
            std::fprintf(stderr, "bench sim: %s\n", error.c_str());
            std::exit(1);
        }
    double setupMs = 0, totalMs = 0;
    int battles = 0;
    uint64_t frames = 0;
    for (int round = 0; round < kBalanceRounds; ++round) {
        for (BattlePlan plan : plans) {
            plan.seed = uint64_t(round) + 2;
            const double t0 = ThreadCpuMs();
            auto session = BattleSession::Start(plan, &error);
            const double t1 = ThreadCpuMs();
            if (!session) {
                std::fprintf(stderr, "bench sim: %s\n", error.c_str());
                std::exit(1);
            }
            while (!session->Done()) session->Step();
            frames += session->Result().frames;
            session.reset();
            const double t2 = ThreadCpuMs();
            setupMs += t1 - t0;
            totalMs += t2 - t0;
            ++battles;
        }
    }
    std::printf("balance_setup_ms %.3f ms\n", setupMs / battles);
    std::printf("balance_battle_ms %.3f ms\n", totalMs / battles);
    std::printf("balance_battle_frames %.0f frames\n", double(frames) / battles);
    std::printf("balance_battles_per_min_per_core %.0f battles\n", 60000.0 * battles / totalMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetSink(nullptr);
    const char* only = argc > 1 ? argv[1] : "";
    if (!*only || std::strcmp(only, "crowd") == 0) CrowdFigures(argc > 2 ? std::atoi(argv[2]) : 0);
    if (!*only || std::strcmp(only, "balance") == 0) BalanceFigures();
    return 0;
}
