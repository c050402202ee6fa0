#include <gtest/gtest.h>

#include <string>

#include "DesktopFixture.h"
#include "backend/ScriptedMatch.h"
#include "match/BattleController.h"
#include "platform/desktop/UIRenderer.h"

namespace {
// What the last frame drew for a widget's object: its text, or empty when it was not drawn.
std::string DrawnText(DesktopApp& app, const Component* widget) {
    for (const UIDrawItem& item : app.ui().list().items)
        if (item.kind == UIDrawItem::Kind::Text && item.object == widget->gameObject()) return item.text;
    return {};
}
}  // namespace

// A multiplayer match in the game window whose start the backend answers only after 40 s: the
// desktop loop runs the whole wait (each frame handed 0.2 s, so the test runs on a clock of its own
// rather than the wall clock), and once the screen shows the opponent the countdown drawn reads the
// whole deployment time, which then runs down with the frames and starts the battle when it is up.
TEST(SlowStart, TheDeploymentHasItsWholeTimeOnceTheScreenShowsTheOpponent) {
    REQUIRE_WINDOW();
    DesktopApp& app = *DesktopEnvironment::App();
    ScriptedMatch m(BattleType::MULTIPLAYER);
    HudFixture& f = *m.f;
    app.Attach(*f.world);
    MultiplayLogModel opponent;
    opponent.playerName = "Grimfang#0412";
    m.AnswerStartWith(opponent);
    m.Delay("gameStart", 40.0f);
    LocalizationService::Instance()->SetCurrentLanguage("en");
    f.Load();
    constexpr double kFrameSeconds = 0.2;
    auto frame = [&] { ASSERT_TRUE(app.Frame(*f.world, kFrameSeconds)); };
    IngameController* match = f.ingame();
    HudMatchStatus* status = f.hud()->status;
    while (f.world->Time() < 39.0) frame();
    EXPECT_TRUE(m.Loading());
    EXPECT_EQ(DrawnText(app, status->enmeyName), "");  // the loading canvas is all there is to see
    EXPECT_EQ(match->TimePassedInDeploy(), 0.0f);

    for (int i = 0; i < 50 && DrawnText(app, status->enmeyName) != "Grimfang"; ++i) frame();
    ASSERT_EQ(DrawnText(app, status->enmeyName), "Grimfang");
    EXPECT_FALSE(m.Loading());
    const double shownAt = f.world->Time();
    EXPECT_GE(shownAt, 40.0);
    // The frame that shows the opponent ran a few steps; the countdown counts from the step after
    // the answer, so at most the rest of that frame has passed.
    EXPECT_EQ(match->maxTime, 55.0f);
    EXPECT_LT(match->TimePassedInDeploy(), float(kFrameSeconds));
    EXPECT_EQ(DrawnText(app, status->timerText), HudMatchStatus::RemainTimeText(match->maxTime - match->TimePassedInDeploy()));
    // The deployment fades in (UIViewFadeHUD) while its time already runs.
    for (int i = 0; i < 10 && UIManager::IsCanvasShowingIn(*f.world, UIManager::kFadeCanvas); ++i) frame();
    EXPECT_FALSE(UIManager::IsCanvasShowingIn(*f.world, UIManager::kFadeCanvas));
    glm::ivec2 size;
    auto pixels = app.ReadPixels(&size);
    EXPECT_TRUE(Screenshot::SavePng(DesktopEnvironment::ScreenshotPath("slow_start_opponent_shown"), pixels, size));

    // From then on it runs with the game's time, and the countdown drawn with it.
    while (f.world->Time() < shownAt + 10.0) frame();
    const double since = f.world->Time() - shownAt;
    EXPECT_GE(match->TimePassedInDeploy(), since - 0.01);
    EXPECT_LE(match->TimePassedInDeploy(), since + kFrameSeconds);
    EXPECT_EQ(DrawnText(app, status->timerText), HudMatchStatus::RemainTimeText(match->maxTime - match->TimePassedInDeploy()));
    while (f.phase()->CurrentGamePhase == GamePhaseType::IN_DEPLOY && f.world->Time() < shownAt + 60.0) frame();
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_BATTLE);
    EXPECT_GE(f.world->Time() - shownAt, 55.0);  // not a moment of the deployment was lost to the wait
    EXPECT_LT(f.world->Time() - shownAt, 55.0 + 2 * kFrameSeconds);
}
