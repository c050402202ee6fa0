#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {
// Notes, for every step, its frame time and whether the left button and Space went down in it.
class PressRecorder : public Component {
public:
    struct Seen {
        float deltaTime;
        bool click;
        bool space;
    };
    explicit PressRecorder(std::vector<Seen>* seen) : seen_(seen) {}
    void Update() override {
        const Input& input = world().GetInput();
        seen_->push_back({world().DeltaTime(), input.GetMouseButtonDown(0), input.GetKeyDown(KeyCode::Space)});
    }

private:
    std::vector<Seen>* seen_;
};

// A left click and a Space tap at once, as the window would deliver them.
void PushClickAndSpace() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 640;
    e.button.y = 360;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.state = SDL_PRESSED;
    k.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&k);
    k.type = SDL_KEYUP;
    k.key.state = SDL_RELEASED;
    SDL_PushEvent(&k);
}

struct LoopCase {
    std::string name;
    std::vector<double> frames;  // real seconds
    size_t pressBefore;          // index of the frame whose events hold the presses
    size_t steps;                // steps run by all the frames
    size_t seenBy;               // index of the one step that sees the presses
};
}  // namespace

TEST(DesktopFrame, StepsOnlyWhenDueAndEveryPressReachesExactlyOneStep) {
    REQUIRE_WINDOW();
    DesktopApp& app = *DesktopEnvironment::App();
    const double hz144 = 1.0 / 144, hz30 = 1.0 / 30;
    const std::vector<LoopCase> cases = {
        {"144 Hz: the press waits two frames for a step", {hz144, hz144, hz144, hz144, hz144}, 0, 2, 0},
        {"144 Hz: a press after a step waits for the next", {hz144, hz144, hz144, hz144, hz144}, 3, 2, 1},
        {"30 Hz: the second step of a frame does not see it again", {hz30, hz30, hz30}, 1, 6, 2},
        {"a stall runs four steps and sees it once", {0.5, hz30}, 0, 6, 0},
        {"no time: nothing steps and the press waits", {0.0, -1.0, hz30}, 0, 2, 0},
    };
    // Each case by the plain frame and by a frame whose owner runs the steps.
    for (const bool owned : {false, true})
        for (const LoopCase& c : cases) {
            SCOPED_TRACE(c.name + (owned ? ", steps run by the owner" : ""));
            World world(1.0f / 60.0f);
            size_t ownerSteps = 0;
            const auto step = [&] {
                ++ownerSteps;
                world.Step();
            };
            std::vector<PressRecorder::Seen> seen;
            world.CreateObject("Recorder")->AddComponent<PressRecorder>(&seen);
            app.Attach(world);
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            for (size_t f = 0; f < c.frames.size(); ++f) {
                if (f == c.pressBefore) PushClickAndSpace();
                ASSERT_TRUE(owned ? app.Frame(world, c.frames[f], step) : app.Frame(world, c.frames[f]));
            }
            EXPECT_EQ(ownerSteps, owned ? c.steps : 0);
            ASSERT_EQ(seen.size(), c.steps);
            EXPECT_EQ(world.FrameCount(), c.steps);
            for (size_t s = 0; s < seen.size(); ++s) {
                SCOPED_TRACE("step " + std::to_string(s));
                EXPECT_EQ(seen[s].deltaTime, world.fixedStep);
                EXPECT_EQ(seen[s].click, s == c.seenBy);
                EXPECT_EQ(seen[s].space, s == c.seenBy);
            }
            EXPECT_GE(app.clock().alpha(), 0.0);
            EXPECT_LT(app.clock().alpha(), 1.0);
        }
}
