/*
 * Runs small worlds frame by frame and checks the order of component callbacks, coroutine timing,
 * destruction and scene loading, and finally the seeded random numbers. The helper components
 * write each callback or resumption into a list, and the tests compare it with the expected
 * sequence. Destroy() and LoadScene() take effect during a later Step(), so many checks come in
 * pairs, before and after a step.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace {

// Holds a plain pointer to the test's list, which must stay alive as long as callbacks can arrive,
// OnDestroy included.
struct Recorder : Component {
    std::vector<std::string>* events;
    explicit Recorder(std::vector<std::string>* e) : events(e) {}
    void Awake() override { events->push_back("awake"); }
    void Start() override { events->push_back("start"); }
    void Update() override { events->push_back("update"); }
    void OnDestroy() override { events->push_back("destroy"); }
};

// Notes the game time at every resumption, so the marks show how long each kind of wait took. A
// full Run() leaves five marks, one of them written by Child().
struct Sequencer : Component {
    std::vector<std::pair<std::string, double>> marks;
    Coroutine Run() {
        marks.push_back({"begin", world().Time()});
        co_await NextFrame();
        marks.push_back({"frame", world().Time()});
        co_await WaitForSeconds(1.0f);
        marks.push_back({"second", world().Time()});
        // Run() goes on only after the child coroutine has reached its end.
        co_await Child();
        marks.push_back({"after child", world().Time()});
    }
    Coroutine Child() {
        co_await WaitForSeconds(0.5f);
        marks.push_back({"child", world().Time()});
    }
};

}  // namespace

TEST(World, ComponentLifecycleRunsInOrder) {
    World world;
    std::vector<std::string> events;
    GameObject* o = world.CreateObject("thing");
    o->AddComponent<Recorder>(&events);
    world.Step();
    world.Step();
    world.Destroy(o);
    EXPECT_EQ(world.Find("thing"), o);  // still there until the end of the frame
    world.Step();
    EXPECT_EQ(world.Find("thing"), nullptr);
    // Start and the first Update share the first step. Destroy() only marks the object, so the
    // third step still updates it before OnDestroy.
    EXPECT_EQ(events, (std::vector<std::string>{"awake", "start", "update", "update", "update", "destroy"}));
}

TEST(World, InactiveObjectAwakesWhenActivated) {
    std::vector<std::string> events;  // outlives the world, whose objects record into it to the end
    World world;
    GameObject* o = world.CreateObject("thing");
    // Deactivated before the component is attached, so that even Awake is held back.
    o->SetActive(false);
    o->AddComponent<Recorder>(&events);
    world.Step();
    EXPECT_TRUE(events.empty());
    o->SetActive(true);
    world.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"awake", "start", "update"}));
}

TEST(World, CoroutineWaitsOnGameTimeAndChildren) {
    World world(0.1f);
    auto* seq = world.CreateObject("seq")->AddComponent<Sequencer>();
    seq->StartCoroutine(seq->Run());
    ASSERT_EQ(seq->marks.size(), 1u);  // the first step runs inside StartCoroutine
    world.RunFor(3.0f);
    ASSERT_EQ(seq->marks.size(), 5u);
    // With steps of 0.1 s, NextFrame resumes at 0.1, the one-second wait at 1.1 and the child's
    // half second at 1.6. The parent goes on in the frame in which the child ends, so the last two
    // times are equal.
    EXPECT_NEAR(seq->marks[1].second, 0.1, 1e-6);
    EXPECT_NEAR(seq->marks[2].second, 1.1, 1e-6);
    EXPECT_NEAR(seq->marks[3].second, 1.6, 1e-6);
    EXPECT_NEAR(seq->marks[4].second, 1.6, 1e-6);
}

TEST(World, DestroyingOwnerEndsItsCoroutines) {
    World world(0.1f);
    GameObject* o = world.CreateObject("seq");
    auto* seq = o->AddComponent<Sequencer>();
    seq->StartCoroutine(seq->Run());
    world.Step();
    // The coroutine is inside its one-second wait here; it has to be removed with its owner and
    // not resumed later.
    world.DestroyImmediate(o);
    world.RunFor(3.0f);
    EXPECT_EQ(world.Coroutines().Count(), 0u);
}

namespace {

// Writes its number into a shared log on every Update and LateUpdate.
struct Numbered : Component {
    std::vector<int>* log;
    std::vector<int>* lateLog;
    int number;
    // The flag is set in the constructor, so it is already true when the component gets attached.
    Numbered(std::vector<int>* l, std::vector<int>* late, int n) : log(l), lateLog(late), number(n) { receivesLateUpdate_ = true; }
    void Update() override { log->push_back(number); }
    void LateUpdate() override { lateLog->push_back(number); }
};

// A class without Update of its own: it still starts.
struct StartOnly : Component {
    int starts = 0;
    void Start() override { ++starts; }
};

}  // namespace

// The frame loop calls the components in the order they were attached, whatever was destroyed,
// disabled or deactivated before, and only those that are started, enabled and active.
TEST(World, UpdatesFollowAttachOrderThroughDestructionAndFlagChanges) {
    World world;
    std::vector<int> log, late;
    std::vector<GameObject*> objects;
    std::vector<Numbered*> parts;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(world.CreateObject("o" + std::to_string(i)));
        parts.push_back(objects.back()->AddComponent<Numbered>(&log, &late, i));
    }
    // Clears both lists, runs exactly one frame and compares. Each call moves the world on by a
    // step.
    auto expect = [&](const std::vector<int>& want) {
        log.clear();
        late.clear();
        world.Step();
        EXPECT_EQ(log, want);
        EXPECT_EQ(late, want);
    };
    std::vector<int> live;
    for (int i = 0; i < 40; ++i) live.push_back(i);
    expect(live);

    // Destroy most of them over several frames (the lists close their holes on the way), with
    // one disabled and one deactivated among the rest.
    for (int round = 0; round < 3; ++round) {
        std::vector<int> kept;
        for (int i : live) {
            // Rounds 0, 1 and 2 remove the numbers whose remainder by 4 is the round, ten each
            // time. Of 40 objects, the ten numbered 3, 7, 11 up to 39 remain.
            if (i % 4 == round)
                world.Destroy(objects[size_t(i)]);
            else
                kept.push_back(i);
        }
        log.clear();
        late.clear();
        world.Step();  // the doomed still run this frame
        live = kept;
        expect(live);
    }
    ASSERT_GE(live.size(), 4u);
    // Disables number 3 and deactivates number 7: one switch sits on the component, the other on
    // its object.
    parts[size_t(live[0])]->SetEnabled(false);
    objects[size_t(live[1])]->SetActive(false);
    std::vector<int> running(live.begin() + 2, live.end());
    GameObject* newcomer = world.CreateObject("new");
    newcomer->AddComponent<Numbered>(&log, &late, 99);
    running.push_back(99);  // attached before the frame: it starts and runs in it
    expect(running);
    parts[size_t(live[0])]->SetEnabled(true);
    objects[size_t(live[1])]->SetActive(true);
    // Both return to the front, where they were attached, and not to the end behind 99.
    running.insert(running.begin(), {live[0], live[1]});
    expect(running);

    // The finders see exactly the live objects.
    EXPECT_EQ(world.FindObjectsOfType<Numbered>().size(), live.size() + 1);
    EXPECT_EQ(world.Find("o" + std::to_string(live.back())), objects[size_t(live.back())]);
    EXPECT_EQ(world.Find("o0"), nullptr);
}

TEST(World, AClassWithoutUpdateStartsAndTheManagerLookupSkipsTheDestroyed) {
    World world;
    std::vector<GameObject*> objects;
    std::vector<StartOnly*> parts;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(world.CreateObject("s"));
        parts.push_back(objects.back()->AddComponent<StartOnly>());
    }
    world.RunFor(0.1f);
    // Start runs once, however many frames have passed.
    for (StartOnly* p : parts) EXPECT_EQ(p->starts, 1);
    // The lookup gives the earliest attached component that is still alive: number 0 first, number
    // 4 once 0 to 3 are gone, and null when none is left.
    EXPECT_EQ(world.Instance<StartOnly>(), parts[0]);
    for (int i = 0; i < 4; ++i) world.DestroyImmediate(objects[size_t(i)]);
    EXPECT_EQ(world.Instance<StartOnly>(), parts[4]);
    world.DestroyImmediate(objects[4]);
    world.DestroyImmediate(objects[5]);
    EXPECT_EQ(world.Instance<StartOnly>(), nullptr);
}

TEST(World, DestroyingOneOwnerLeavesTheOthersCoroutinesRunning) {
    World world(0.1f);
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    auto* first = a->AddComponent<Sequencer>();
    auto* second = b->AddComponent<Sequencer>();
    first->StartCoroutine(first->Run());
    second->StartCoroutine(second->Run());
    second->StartCoroutine(second->Child());
    world.Step();
    world.Destroy(a);
    world.RunFor(3.0f);
    // Five marks come from Run() and one from the separate Child().
    EXPECT_EQ(second->marks.size(), 6u);  // its two coroutines ran to their ends
    EXPECT_EQ(world.Coroutines().Count(), 0u);
    second->StartCoroutine(second->Run());
    // Destroys the owner while its new coroutine still waits for the next frame.
    world.DestroyImmediate(b);
    EXPECT_EQ(world.Coroutines().Count(), 0u);
}

TEST(World, SceneLoadCompletesNextFrameAndKeepsPersistentObjects) {
    World world;
    world.RegisterScene("A", [](World& w, Scene&) { w.CreateObject("a"); });
    world.RegisterScene("B", [](World& w, Scene&) { w.CreateObject("b"); });
    GameObject* keeper = world.CreateObject("keeper");
    world.DontDestroyOnLoad(keeper);
    auto op = world.LoadScene("A");
    EXPECT_FALSE(op->isDone);
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(world.Find("a"), nullptr);
    // Without a mode, a load replaces the current scene: a goes, while the keeper stays because it
    // was marked with DontDestroyOnLoad.
    world.LoadScene("B");
    world.Step();
    EXPECT_EQ(world.Find("a"), nullptr);
    EXPECT_NE(world.Find("b"), nullptr);
    EXPECT_EQ(world.Find("keeper"), keeper);
    // An additive load leaves the objects of scene B in place.
    world.LoadScene("A", LoadSceneMode::Additive);
    world.Step();
    EXPECT_NE(world.Find("a"), nullptr);
    EXPECT_NE(world.Find("b"), nullptr);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0.2f, 0.25f));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) {
        float v = Random::Range(0.2f, 0.25f);
        // Exact equality is intended: the same seed must repeat the same floats bit for bit.
        EXPECT_EQ(v, first[i]);
        EXPECT_GE(v, 0.2f);
        EXPECT_LE(v, 0.25f);
    }
    for (int i = 0; i < 1000; ++i) {
        // The integer form leaves out its upper bound, so Range(1, 4) gives 1 to 3, while the
        // float check above lets the upper bound through.
        int k = Random::Range(1, 4);
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 3);
    }
}
