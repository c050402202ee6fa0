// Crowd cost per frame: the navigation system's whole update, and a bare dtCrowd::update over
// identical agents with identical settings, for two armies walking through each other.
// Prints "name value unit" lines.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 600;

NavMeshInput BattleMap() {
    NavMeshInput in;
    in.groundSize = {64, 80};
    in.obstacles = {{{12, 0, 0}, {4, 3, 6}, 30}, {{-14, 0, 4}, {3, 3, 3}, 0}, {{0, 0, -2}, {6, 3, 2}, 75}};
    return in;
}

// Two armies of count/2 in ranks, each walking to the other's starting place.
struct Army {
    std::vector<glm::vec3> starts, targets;
    explicit Army(int count) {
        for (int i = 0; i < count; ++i) {
            int side = i % 2, k = i / 2;
            float x = -29.25f + 1.5f * float(k % 40), z = (side ? 1.0f : -1.0f) * (16.0f + 2.0f * float(k / 40));
            starts.push_back({x, 0, z});
            targets.push_back({x, 0, -z});
        }
    }
};

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double systemMs = 0, bareMs = 0;
    int mismatches = 0;  // agents whose bare position differs from the system's after kCompareFrames
};
constexpr int kCompareFrames = 120;  // before anyone arrives (the system then drops the target)

Figures Measure(int count, AvoidanceQuality quality) {
    Army army(count);
    World world(kStep);
    auto* nav = world.CreateObject("Navigation")->AddComponent<NavigationSystem>();
    nav->crowdSettings.avoidance = quality;
    if (!nav->Build(BattleMap()).ok()) return {};
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        GameObject* o = world.CreateObject("unit");
        o->transform.SetPosition(army.starts[i]);
        auto* a = o->AddComponent<NavAgent>();
        a->radius = 0.4f + 0.3f * float(i % 4);
        a->updateRotation = false;
        agents.push_back(a);
    }
    world.timeScale = 0;  // the agents join on a frame without a crowd step
    world.Step();
    world.timeScale = 1;
    for (int i = 0; i < count; ++i) agents[i]->SetDestination(army.targets[i]);

    // The bare crowd: same init, same agents, same order, same targets.
    dtCrowd* bare = dtAllocCrowd();
    NavigationSystem::InitCrowd(*bare, nav->capacity(), nav->maxAgentRadius(), nav->navMesh());
    for (NavAgent* a : agents) {
        const dtCrowdAgent* ag = nav->crowd()->getAgent(a->crowdIndex());
        dtCrowdAgentParams params = nav->AgentParams(*a);
        int idx = bare->addAgent(ag->npos, &params);
        // addAgent snaps again, which can move a point by a rounding error: start exactly alike.
        dtCrowdAgent* copy = bare->getEditableAgent(idx);
        dtVcopy(copy->npos, ag->npos);
        copy->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
        bare->requestMoveTarget(idx, ag->targetRef, ag->targetPos);
    }

    Figures f;
    std::chrono::steady_clock::duration system{}, bareTime{};
    for (int i = 0; i < kFrames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        world.Step();
        auto t1 = std::chrono::steady_clock::now();
        bare->update(kStep, nullptr);
        bareTime += std::chrono::steady_clock::now() - t1;
        system += t1 - t0;
        if (i + 1 == kCompareFrames)
            for (NavAgent* a : agents) {
                const float* p = bare->getAgent(a->crowdIndex())->npos;
                if (glm::vec3(p[0], p[1], p[2]) != a->transform().position()) ++f.mismatches;
            }
    }
    f.systemMs = Millis(system) / kFrames;
    f.bareMs = Millis(bareTime) / kFrames;
    dtFreeCrowd(bare);
    return f;
}

}  // namespace

int main() {
    Log::SetSink({});
    const char* names[] = {"low", "medium", "good", "high"};
    for (int count : {200, 800})
        for (int q = 0; q < 4; ++q) {
            Figures f = Measure(count, AvoidanceQuality(q));
            std::printf("crowd_system_%d_%s %.3f ms/frame\n", count, names[q], f.systemMs);
            std::printf("crowd_bare_update_%d_%s %.3f ms/frame\n", count, names[q], f.bareMs);
            std::printf("crowd_bare_mismatched_%d_%s %d agents\n", count, names[q], f.mismatches);
        }
    return 0;
}
