#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "match/HeadlessBattle.h"

namespace {
// A short battle with charges, arrows and javelins, and losses on both sides (under eight seconds):
// a knight and an archer against a hog rider and a javelin thrower, all level 1, in the front rows.
BattlePlan ShortSkirmish() {
    BattlePlan plan;
    plan.seed = 11;
    plan.map = 1;
    plan.maxSeconds = 60;
    plan.team1.source = "knight and archer";
    plan.team1.units = {{"CharacterHumanKnight", 1, 4, 8}, {"CharacterElfArcher", 1, 4, 6}};
    plan.team2.source = "hog rider and two javelins";
    plan.team2.units = {{"CharacterOrcHogRider", 1, 4, 8}, {"CharacterOrcJavelin", 1, 4, 7}, {"CharacterOrcJavelin", 1, 6, 7}};
    return plan;
}

// Draws in a small window while it lives (the scene draws several times faster), then restores the size.
class SmallWindow {
public:
    explicit SmallWindow(DesktopWindow& window) : window_(window), size_(window.WindowSize()) { window_.SetSize(320, 180, false); }
    ~SmallWindow() { window_.SetSize(size_.x, size_.y, false); }

private:
    DesktopWindow& window_;
    glm::ivec2 size_;
};

struct FramePattern {
    std::string name;
    std::function<double()> next;  // real seconds of the next frame
};

std::vector<FramePattern> Patterns() {
    auto random = std::make_shared<std::mt19937>(11);
    return {
        {"30 Hz", [] { return 1.0 / 30; }},
        {"144 Hz", [] { return 1.0 / 144; }},
        {"jittered 20..200 Hz", [random] { return std::uniform_real_distribution<double>(1.0 / 200, 1.0 / 20)(*random); }},
    };
}

void ExpectSameBattle(const HeadlessBattleResult& shown, const HeadlessBattleResult& headless) {
    EXPECT_EQ(shown.result, headless.result);
    EXPECT_EQ(shown.team1TotalCost, headless.team1TotalCost);
    EXPECT_EQ(shown.team1CurrentCost, headless.team1CurrentCost);
    EXPECT_EQ(shown.team2TotalCost, headless.team2TotalCost);
    EXPECT_EQ(shown.team2CurrentCost, headless.team2CurrentCost);
    EXPECT_EQ(shown.frames, headless.frames);
    EXPECT_EQ(shown.battleSeconds, headless.battleSeconds);
    EXPECT_EQ(shown.positionsHash, headless.positionsHash);
}
}  // namespace

// The same battle drawn by the desktop loop at any frame rate is the headless simulator's battle,
// bit for bit: the loop only decides how many of the session's fixed steps are due, and drawing
// (posed models, effects) changes nothing the battle reads.
TEST(FrameRateBattle, TheDesktopLoopFightsTheHeadlessBattleAtEveryFrameRate) {
    REQUIRE_WINDOW();
    DesktopApp& app = *DesktopEnvironment::App();
    SmallWindow small(app.window());
    const BattlePlan plan = ShortSkirmish();
    std::string error;
    const auto headless = HeadlessBattle::Run(plan, &error);
    ASSERT_TRUE(headless) << error;
    ASSERT_NE(headless->result, "UNFINISHED");  // a decided battle, with its positions hashed
    ASSERT_FALSE(headless->positionsHash.empty());
    ASSERT_LT(headless->team1CurrentCost, headless->team1TotalCost);  // both sides lost units
    ASSERT_LT(headless->team2CurrentCost, headless->team2TotalCost);
    for (const FramePattern& pattern : Patterns()) {
        SCOPED_TRACE(pattern.name);
        auto session = BattleSession::Start(plan, &error);
        ASSERT_TRUE(session) << error;
        app.Attach(session->world());
        // Far more frames than the slowest pattern needs for the longest allowed battle.
        const int mostFrames = int((plan.maxSeconds + 10) * 200);
        int frames = 0;
        while (!session->Done() && frames < mostFrames) {
            ASSERT_TRUE(app.Frame(session->world(), pattern.next()));
            ++frames;
        }
        ASSERT_TRUE(session->Done()) << "undecided after " << frames << " frames";
        ExpectSameBattle(session->Result(), *headless);
    }
}
