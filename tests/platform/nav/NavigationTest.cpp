/*
 * Checks walking on a navigation mesh from start to end: building the mesh from a ground and
 * obstacles, moving single agents over it, running a crowd of 24, and sharing meshes through the
 * cache. Tests set destinations and then step the world by hand, so state such as crowd membership
 * or a planned path is read after a Step or a run. Most start from NavWorld, which holds a World
 * with a built mesh. RunCrossing records a whole crowd's positions, and its trace serves the
 * repeatability, threading and capacity tests.
 */
#include <DetourCrowd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavigationSystem.h"

namespace {

// A 40 x 40 ground with a wall 2 wide and 16 long across the middle, running along z.
NavMeshInput WallMap() {
    // An obstacle is given as its position, its full size and its turn in degrees. The wall
    // therefore covers x from -1 to 1 and z from -8 to 8, leaving 12 units of open ground beyond
    // each end.
    NavMeshInput in;
    in.groundSize = {40.0f, 40.0f};
    in.obstacles.push_back({{0, 0, 0}, {2, 3, 16}, 0});
    return in;
}

// Tests the wall's footprint grown by margin on each side and ignores height. With margin 0.3 a
// point at x = 1.2, z = 0 counts as inside and one at x = 1.4 does not. The numbers repeat
// WallMap's wall and must change with it.
bool InsideWall(glm::vec3 p, float margin) { return std::fabs(p.x) < 1 + margin && std::fabs(p.z) < 8 + margin; }

// A world stepping at 30 frames a second with the wall map already built. The pointers handed out
// belong to objects of this world, so they must not be used after it is gone.
struct NavWorld {
    World world{1.0f / 30.0f};
    NavigationSystem* nav = nullptr;

    explicit NavWorld(NavCrowdSettings crowd = {}) {
        Log::SetSink({});
        nav = world.CreateObject("Navigation")->AddComponent<NavigationSystem>();
        nav->crowdSettings = crowd;
        NavMeshBuildResult built = nav->Build(WallMap());
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(built.ok()) << built.message;
    }
    // The agent is expected in the crowd after the next Step, so a test can still change its
    // settings on the returned pointer first. Rotation is switched off so that position is the
    // part of the transform that walking changes.
    NavAgent* AddUnit(const std::string& name, glm::vec3 at, float radius = 0.5f) {
        GameObject* o = world.CreateObject(name);
        o->transform.SetPosition(at);
        NavAgent* agent = o->AddComponent<NavAgent>();
        agent->radius = radius;
        agent->updateRotation = false;
        return agent;
    }
    glm::vec3 Pos(NavAgent* a) const { return a->transform().position(); }
};

}  // namespace

// ---------------------------------------------------------------- building

TEST(NavMeshBuilder, CutsObstaclesOutOfTheGround) {
    World world;
    auto* nav = world.CreateObject("Navigation")->AddComponent<NavigationSystem>();
    NavMeshBuildResult built = nav->Build(WallMap());
    ASSERT_TRUE(built.ok()) << built.message;
    // Ground with a hole in the middle is not convex, and Detour's polygons are, so one polygon
    // could not cover it.
    EXPECT_GT(built.polygonCount, 1);
    ASSERT_TRUE(nav->ready());

    // Open ground is walkable at the ground's height.
    auto open = nav->SamplePosition({-10, 0, 5}, 0.5f);
    ASSERT_TRUE(open.has_value());
    EXPECT_NEAR(open->y, 0.0f, 0.05f);
    // Inside the wall nothing is walkable; the nearest walkable point keeps the agent radius off it.
    EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, 0.5f).has_value());
    // The sample starts inside the wall, 0.5 from its face at x = 1, and the range of 3 is wide
    // enough to reach open ground. The result must lie at least 1.45 from the wall's middle line;
    // 0.05 is allowed for the mesh's rounding.
    auto beside = nav->SamplePosition({0.5f, 0, 0}, 3.0f);
    ASSERT_TRUE(beside.has_value());
    EXPECT_GE(std::fabs(beside->x), 1.0f + 0.45f);
}

TEST(NavMeshBuilder, TurnedObstacleCutsItsTurnedFootprint) {
    NavMeshInput in;
    in.groundSize = {30, 30};
    // Turned by 90 degrees, the 2 by 12 box covers x from -6 to 6 and z from -1 to 1. The point
    // (4, 0, 0) is then blocked, while (0, 0, 4), which the unturned box would cover, is free.
    in.obstacles.push_back({{0, 0, 0}, {2, 2, 12}, 90});  // now lies along x
    World world;
    auto* nav = world.CreateObject("Navigation")->AddComponent<NavigationSystem>();
    ASSERT_TRUE(nav->Build(in).ok());
    EXPECT_FALSE(nav->SamplePosition({4, 0, 0}, 0.3f).has_value());
    EXPECT_TRUE(nav->SamplePosition({0, 0, 4}, 0.3f).has_value());
}

TEST(NavMeshBuilder, RefusesBadInputWithAReason) {
    struct Case {
        const char* what;
        NavMeshInput input;
        NavMeshBuildStatus expected;
    };
    // Left at its defaults, which the builder must refuse as a ground without size.
    NavMeshInput zero;
    NavMeshInput nan;
    nan.groundSize = {std::nanf(""), 10};
    NavMeshInput badObstacle;
    badObstacle.groundSize = {10, 10};
    badObstacle.obstacles.push_back({{0, 0, 0}, {-1, 1, 1}, 0});
    NavMeshInput huge;
    huge.groundSize = {5000, 10};
    NavMeshInput covered;
    covered.groundSize = {10, 10};
    // The 12 by 12 box overhangs the 10 by 10 ground by 1 on each side. The input itself is valid,
    // but no walkable polygon is left, hence a status of its own.
    covered.obstacles.push_back({{0, 0, 0}, {12, 2, 12}, 0});
    const Case cases[] = {
        {"zero ground", zero, NavMeshBuildStatus::InvalidInput},
        {"NaN ground", nan, NavMeshBuildStatus::InvalidInput},
        {"negative obstacle", badObstacle, NavMeshBuildStatus::InvalidInput},
        {"too many cells", huge, NavMeshBuildStatus::TooLarge},
        {"fully covered", covered, NavMeshBuildStatus::EmptyMesh},
    };
    for (const Case& c : cases) {
        NavMeshBuildResult r = NavMeshBuilder::Build(c.input);
        EXPECT_EQ(r.status, c.expected) << c.what << ": " << r.message;
        // A refused build hands back no mesh at all, and its message names the call that refused.
        EXPECT_FALSE(r.navMesh) << c.what;
        EXPECT_NE(r.message.find("NavMeshBuilder.Build"), std::string::npos) << c.what;
    }
}

TEST(NavigationSystem, FailedBuildKeepsTheOldMesh) {
    // The constructor has already built a good mesh, so the default input below fails on a system
    // that has something to lose.
    NavWorld w;
    Log::SetSink({});
    NavMeshInput bad;
    EXPECT_FALSE(w.nav->Build(bad).ok());
    EXPECT_TRUE(w.nav->ready());
}

// ---------------------------------------------------------------- walking

TEST(NavAgent, WalksAroundAnObstacleAndStopsWithinStoppingDistance) {
    NavWorld w;
    // Start and goal lie on z = 1, so the straight line between them runs through the wall and the
    // agent has to plan a detour.
    NavAgent* a = w.AddUnit("unit", {-8, 0, 1});
    a->stoppingDistance = 0.5f;
    ASSERT_TRUE(a->SetDestination({8, 0, 1}));
    EXPECT_TRUE(a->pathPending());
    EXPECT_NEAR(a->remainingDistance(), 16.0f, 0.1f);  // straight line until the path is planned
    w.world.Step();
    EXPECT_FALSE(a->pathPending());
    // Passing the nearer end at z = 8 takes two legs of about 9.9 and 2 units across, some 21.8 in
    // all. A result near 16 would mean the straight line was still being reported.
    EXPECT_GT(a->remainingDistance(), 18.0f);  // round the wall's end

    // Both flags gather over the whole walk inside the predicate, since a brief touch of the wall
    // would not show in the final state.
    bool touchedWall = false, movedAlongVelocity = false;
    bool done = w.world.RunUntil(
        [&] {
            // The margin of 0.3 is below the agent's radius of 0.5, which leaves 0.2 of slack for
            // cutting close at the corners.
            touchedWall |= InsideWall(w.Pos(a), 0.3f);
            movedAlongVelocity |= glm::length(a->velocity()) > 1.0f;
            return !a->hasPath();
        },
        30.0f);
    ASSERT_TRUE(done) << "did not arrive";
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(touchedWall);
    EXPECT_TRUE(movedAlongVelocity);
    EXPECT_LE(glm::distance(w.Pos(a), glm::vec3(8, 0, 1)), 0.5f + 0.05f);
    EXPECT_LE(a->remainingDistance(), a->stoppingDistance);
    // Exactly zero, not merely small: an agent that has arrived must not drift.
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
}

TEST(NavAgent, RotatesAlongItsVelocityOnlyWhenAsked) {
    NavWorld w;
    // Both lanes, z = -12 and z = 12, pass clear of the wall, so each agent walks straight along
    // +x.
    NavAgent* turning = w.AddUnit("turning", {-15, 0, -12});
    turning->updateRotation = true;
    NavAgent* fixed = w.AddUnit("fixed", {-15, 0, 12});
    turning->SetDestination({15, 0, -12});
    fixed->SetDestination({15, 0, 12});
    w.world.RunFor(1.0f);
    EXPECT_GT(turning->transform().forward().x, 0.9f);
    // glm::quat takes w first, so this is the identity rotation. The exact comparison holds
    // because walking must not write to the rotation at all.
    EXPECT_EQ(fixed->transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST(NavAgent, StoppedAgentHoldsItsPlaceEvenWhenPushedAndResumes) {
    NavWorld w;
    NavAgent* still = w.AddUnit("still", {-10, 0, 12});
    NavAgent* walker = w.AddUnit("walker", {-16, 0, 12});
    w.world.Step();
    still->SetDestination({10, 0, 12});
    w.world.RunFor(0.5f);
    still->isStopped = true;
    // One step lets the stop take effect before the position is recorded; from here on it has to
    // stay the same to the bit.
    w.world.Step();
    const glm::vec3 held = w.Pos(still);
    walker->SetDestination(held + glm::vec3(6, 0, 0));  // straight through the stopped agent

    // 150 steps are 5 seconds, long enough for the walker to reach the stopped agent and get past
    // it.
    for (int i = 0; i < 150; ++i) {
        w.world.Step();
        ASSERT_EQ(w.Pos(still), held) << "frame " << i;
        ASSERT_EQ(still->velocity(), glm::vec3(0.0f));
    }
    EXPECT_TRUE(still->hasPath());  // keeps its destination while stopped
    EXPECT_GT(w.Pos(walker).x, held.x + 2.0f);

    // No new SetDestination: clearing the flag is enough to continue to the destination set
    // earlier.
    still->isStopped = false;
    EXPECT_TRUE(w.world.RunUntil([&] { return !still->hasPath(); }, 20.0f));
    EXPECT_NEAR(w.Pos(still).x, 10.0f, 0.1f);
}

TEST(NavAgent, DisablingTakesItOutOfTheCrowdWhereItStands) {
    NavWorld w;
    NavAgent* a = w.AddUnit("unit", {-15, 0, 12});
    a->SetDestination({15, 0, 12});
    w.world.RunFor(1.0f);
    ASSERT_EQ(w.nav->agentCount(), 1);
    a->SetEnabled(false);
    // Disabling takes effect at once, without a Step. Joining again, further down, is checked
    // after one.
    EXPECT_EQ(w.nav->agentCount(), 0);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->isActiveAndEnabled());
    const glm::vec3 stood = w.Pos(a);
    w.world.RunFor(1.0f);
    EXPECT_EQ(w.Pos(a), stood);
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
    // A disabled agent refuses a destination. An enabled one that merely has no mesh yet accepts
    // it, as the next test shows.
    EXPECT_FALSE(a->SetDestination({0, 0, 12}));

    a->SetEnabled(true);
    w.world.Step();
    EXPECT_EQ(w.nav->agentCount(), 1);
    EXPECT_FALSE(a->hasPath());  // the old destination was forgotten
    EXPECT_NEAR(glm::distance(w.Pos(a), stood), 0.0f, 1e-3f);

    // Deactivating and destroying the object also leave the crowd.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(w.nav->agentCount(), 0);
    a->gameObject()->SetActive(true);
    w.world.Step();
    EXPECT_EQ(w.nav->agentCount(), 1);
    // Destroy is followed by a Step before the count is read, unlike SetActive(false) above, which
    // is checked immediately.
    w.world.Destroy(a->gameObject());
    w.world.Step();
    EXPECT_EQ(w.nav->agentCount(), 0);
}

TEST(NavAgent, JoinsWhenTheMeshArrivesAndKeepsAnEarlierDestination) {
    Log::SetSink({});
    World world(1.0f / 30.0f);
    GameObject* unit = world.CreateObject("unit");
    // Placed 0.7 above the ground so that joining the mesh has a visible effect on the height.
    unit->transform.SetPosition({-15, 0.7f, -12});
    auto* a = unit->AddComponent<NavAgent>();
    // There is no NavigationSystem in the world yet. The destination is accepted all the same and
    // has to be kept until a mesh is there to plan on.
    EXPECT_TRUE(a->SetDestination({-5, 0, -12}));
    world.RunFor(0.5f);
    EXPECT_FALSE(a->isOnNavMesh());

    auto* nav = world.CreateObject("Navigation")->AddComponent<NavigationSystem>();
    ASSERT_TRUE(nav->Build(WallMap()).ok());
    world.Step();
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(unit->transform.position().y, 0.0f, 0.05f);  // snapped onto the mesh
    EXPECT_TRUE(world.RunUntil([&] { return !a->hasPath(); }, 10.0f));
    EXPECT_NEAR(unit->transform.position().x, -5.0f, 0.1f);
}

TEST(NavAgent, MovingTheTransformOrWarpingPutsItThere) {
    NavWorld w;
    NavAgent* a = w.AddUnit("unit", {-15, 0, -12});
    w.world.Step();
    // Writing the transform directly is picked up in the next Step, which moves the crowd's agent
    // there instead of putting the transform back.
    a->transform().SetPosition({-10, 0, 14});
    w.world.Step();
    EXPECT_NEAR(glm::distance(w.Pos(a), glm::vec3(-10, 0, 14)), 0.0f, 0.05f);

    a->SetDestination({-10, 0, -14});
    // Warp moves the agent within the call, so the position is checked without a Step. The
    // destination survives, and the path has to lead from the new place.
    ASSERT_TRUE(a->Warp({10, 0, 14}));
    EXPECT_NEAR(glm::distance(w.Pos(a), glm::vec3(10, 0, 14)), 0.0f, 0.05f);
    EXPECT_TRUE(w.world.RunUntil([&] { return !a->hasPath(); }, 30.0f));  // still walks to its destination
    EXPECT_NEAR(glm::distance(w.Pos(a), glm::vec3(-10, 0, -14)), 0.0f, 0.1f);
}

TEST(NavAgent, OutOfRangeSettingsAreHeldInsideTheCrowdsLimits) {
    NavWorld w;
    // Radius 0, a negative speed and acceleration and a NaN height are all in place before the
    // agent joins, so joining must cope with each of them.
    NavAgent* a = w.AddUnit("broken", {-15, 0, -12}, 0.0f);
    a->speed = -3.0f;
    a->height = std::nanf("");
    a->acceleration = -1.0f;
    w.world.Step();
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({std::nanf(""), 0, 0}));
    EXPECT_TRUE(a->SetDestination({15, 0, -12}));
    const glm::vec3 start = w.Pos(a);
    w.world.RunFor(1.0f);
    EXPECT_EQ(w.Pos(a), start);  // no speed: it does not move
    a->speed = 4.0f;
    a->acceleration = 20.0f;
    w.world.RunFor(1.0f);
    // Speeding up to 4 at 20 per second squared takes 0.2 seconds and 0.4 units; the other 0.8
    // seconds add 3.2. About 3.6 units are possible, so more than 2 shows that the new values
    // reached an agent already in the crowd.
    EXPECT_GT(w.Pos(a).x, start.x + 2.0f);
}

TEST(NavigationSystem, DestroyedSystemLeavesAgentsStanding) {
    NavWorld w;
    NavAgent* a = w.AddUnit("unit", {-15, 0, -12});
    a->SetDestination({15, 0, -12});
    w.world.RunFor(0.5f);
    w.world.Destroy(w.nav->gameObject());
    w.world.Step();  // the system still runs this frame and goes at its end
    const glm::vec3 stood = w.Pos(a);
    w.world.RunFor(0.5f);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(w.Pos(a), stood);
    EXPECT_EQ(NavigationSystem::For(w.world), nullptr);
}

// ---------------------------------------------------------------- crowd

namespace {

// Two groups of 12 crossing through each other round the wall; returns every position, every frame.
std::vector<glm::vec3> RunCrossing(NavCrowdSettings settings, int frames, std::unique_ptr<NavWorld>* keep = nullptr) {
    // Everything that could change the result is fixed: the order of creation, the start points,
    // the radii, the speeds and the time step. Repeated runs can therefore be compared byte for
    // byte.
    auto w = std::make_unique<NavWorld>(settings);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 12; ++i) {
        // z runs from -11 to 11 in steps of 2. The left group takes z and the right group -z, and
        // the left radii cycle through 0.4, 0.48, 0.56 and 0.64.
        float z = -11.0f + 2.0f * i;
        agents.push_back(w->AddUnit("left", {-14, 0, z}, 0.4f + 0.08f * (i % 4)));
        agents.push_back(w->AddUnit("right", {14, 0, -z}, 0.5f));
    }
    // The agents join and settle on the mesh here, so the destinations below are mirrored from
    // their settled positions.
    w->world.Step();
    for (size_t i = 0; i < agents.size(); ++i) {
        glm::vec3 p = w->Pos(agents[i]);
        agents[i]->SetDestination({-p.x, 0, p.z});
        agents[i]->speed = 3.0f + 0.25f * float(i % 3);
    }
    // Laid out frame by frame with 24 positions each, in the order of agents.
    std::vector<glm::vec3> trace;
    for (int f = 0; f < frames; ++f) {
        w->world.Step();
        for (NavAgent* a : agents) trace.push_back(w->Pos(a));
    }
    // Without keep the world and its agents end with this function, and the trace is all that
    // remains.
    if (keep) *keep = std::move(w);
    return trace;
}

}  // namespace

TEST(NavigationSystem, SameInputsGiveTheSamePositionsBitForBit) {
    // 300 frames of 24 positions give 7200 entries. The entry at size - 24 is the first agent
    // again, in the last frame.
    std::vector<glm::vec3> first = RunCrossing({}, 300);
    std::vector<glm::vec3> second = RunCrossing({}, 300);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)), 0);
    // and the agents did move
    EXPECT_GT(glm::distance(first.front(), first[first.size() - 24]), 5.0f);
}

// ---------------------------------------------------------------- the mesh cache

TEST(NavMeshCache, EveryWorldOfAMapSharesOneMeshBuiltOnce) {
    NavMeshInput map = WallMap();
    map.groundCenter = {3.25f, 0, -1.5f};  // a map no other test builds
    // The count is shared by the whole process and other tests add to it, so differences are
    // compared.
    const uint64_t before = NavMeshCache::BuildCount();
    World first, second;
    auto* a = first.CreateObject("Navigation")->AddComponent<NavigationSystem>();
    auto* b = second.CreateObject("Navigation")->AddComponent<NavigationSystem>();
    ASSERT_TRUE(a->Build(map).ok());
    ASSERT_TRUE(b->Build(map).ok());
    EXPECT_EQ(NavMeshCache::BuildCount(), before + 1);
    EXPECT_EQ(a->navMesh(), b->navMesh());

    // Other settings or other geometry are another mesh.
    auto* wider = second.CreateObject("Wider")->AddComponent<NavigationSystem>();
    wider->meshSettings.agentRadius = 0.8f;
    ASSERT_TRUE(wider->Build(map).ok());
    map.obstacles.clear();
    auto* open = second.CreateObject("Open")->AddComponent<NavigationSystem>();
    ASSERT_TRUE(open->Build(map).ok());
    // One build for the two worlds with equal input, one for the wider agent radius and one for
    // the map without its wall.
    EXPECT_EQ(NavMeshCache::BuildCount(), before + 3);
    EXPECT_NE(wider->navMesh(), a->navMesh());
    EXPECT_NE(open->navMesh(), a->navMesh());
    EXPECT_TRUE(open->SamplePosition({3.25f, 0, -1.5f}, 0.5f).has_value());  // where the wall stood

    // A mesh dropped from the cache stays valid for the worlds still using it.
    NavMeshCache::Clear();
    EXPECT_TRUE(a->SamplePosition({-10, 0, 5}, 0.5f).has_value());
}

TEST(NavMeshCache, WorldsOnSeveralThreadsShareOneMeshAndWalkAlike) {
    const std::vector<glm::vec3> alone = RunCrossing({}, 150);
    // Empties the cache after the run above, so the four threads start without a mesh and compete
    // to build it.
    NavMeshCache::Clear();
    const uint64_t before = NavMeshCache::BuildCount();
    // Sized before the threads start, so each thread writes through a reference to its own element
    // and the vector does not reallocate under them.
    std::vector<std::vector<glm::vec3>> traces(4);
    std::vector<std::thread> threads;
    for (auto& trace : traces) threads.emplace_back([&trace] { trace = RunCrossing({}, 150); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(NavMeshCache::BuildCount(), before + 1);
    for (const auto& trace : traces) {
        ASSERT_EQ(trace.size(), alone.size());
        EXPECT_EQ(std::memcmp(trace.data(), alone.data(), alone.size() * sizeof(glm::vec3)), 0);
    }
}

TEST(NavigationSystem, GrowsTheCrowdKeepingAgentsAndTheirTargets) {
    NavCrowdSettings small;
    small.capacity = 3;  // grows while the 24 agents join, to exactly 24
    std::unique_ptr<NavWorld> w;
    RunCrossing(small, 200, &w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nav->capacity(), 24);
    EXPECT_EQ(w->nav->agentCount(), 24);
    // Detour's getAgentCount returns the size of the agent pool, not the number of active agents,
    // so this checks the capacity of the real crowd.
    EXPECT_EQ(w->nav->crowd()->getAgentCount(), 24);

    // A 25th agent, larger than planned, re-creates the crowd in the middle of the walk.
    std::vector<NavAgent*> walkers = w->nav->agents();
    std::vector<glm::vec3> before;
    for (NavAgent* a : walkers) {
        // After 200 frames, about 6.7 seconds, even the fastest agents at 3.5 have covered at most
        // some 23 of their 28 units, so all must still be on their way.
        ASSERT_TRUE(a->hasPath());
        before.push_back(a->transform().position());
    }
    NavAgent* late = w->AddUnit("late", {-14, 0, 17});
    // Set before the Step in which the agent joins. A dtCrowd takes its agent limit and its
    // largest radius at init, so this agent exceeds both: the 24 places are taken and its radius
    // is over the planned maximum.
    late->radius = 2.5f;
    w->world.Step();
    ASSERT_TRUE(late->isOnNavMesh());
    EXPECT_EQ(w->nav->capacity(), 48);
    EXPECT_GE(w->nav->maxAgentRadius(), 2.5f);
    for (size_t i = 0; i < walkers.size(); ++i) {
        // At a speed of 3.5 one step covers about 0.12, so 0.3 allows normal walking but not a
        // reset to another place.
        EXPECT_LT(glm::distance(before[i], walkers[i]->transform().position()), 0.3f) << "agent " << i << " jumped";
        // The index is read from the agent after the rebuild, since a place in the old crowd says
        // nothing about the new one.
        const dtCrowdAgent* ag = w->nav->crowd()->getAgent(walkers[i]->crowdIndex());
        EXPECT_EQ(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]), walkers[i]->transform().position());
    }
    w->world.RunFor(20.0f);
    for (NavAgent* a : walkers) {
        EXPECT_FALSE(a->hasPath()) << a->gameObject()->name << " lost its target";
        EXPECT_LT(glm::distance(a->transform().position(), a->destination()), 0.3f);
    }
}
