#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace {

struct Recorder : Component {
    std::vector<std::string>* events;
    explicit Recorder(std::vector<std::string>* e) : events(e) {}
    void Awake() override { events->push_back("awake"); }
    void Start() override { events->push_back("start"); }
    void Update() override { events->push_back("update"); }
    void OnDestroy() override { events->push_back("destroy"); }
};

struct Sequencer : Component {
    std::vector<std::pair<std::string, double>> marks;
    Coroutine Run() {
        marks.push_back({"begin", world().Time()});
        co_await NextFrame();
        marks.push_back({"frame", world().Time()});
        co_await WaitForSeconds(1.0f);
        marks.push_back({"second", world().Time()});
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
    EXPECT_EQ(events, (std::vector<std::string>{"awake", "start", "update", "update", "update", "destroy"}));
}

TEST(World, InactiveObjectAwakesWhenActivated) {
    World world;
    std::vector<std::string> events;
    GameObject* o = world.CreateObject("thing");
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
    world.DestroyImmediate(o);
    world.RunFor(3.0f);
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
    world.LoadScene("B");
    world.Step();
    EXPECT_EQ(world.Find("a"), nullptr);
    EXPECT_NE(world.Find("b"), nullptr);
    EXPECT_EQ(world.Find("keeper"), keeper);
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
        EXPECT_EQ(v, first[i]);
        EXPECT_GE(v, 0.2f);
        EXPECT_LE(v, 0.25f);
    }
    for (int i = 0; i < 1000; ++i) {
        int k = Random::Range(1, 4);
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 3);
    }
}
