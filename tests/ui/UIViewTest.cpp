/*
 * Times the views that cover or reveal the screen by counting steps. The fade runs on two clocks:
 * its alpha takes 0.75 s of real time, while hiding the canvas takes one second of game time. The
 * loading image also waits a second, counted from the view's first frame. The backdrop test runs
 * over many seeds, and the group fade is a coroutine that moves alpha as the world steps.
 */
#include "platform/Random.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "ui/FadeInOut.h"
#include "ui/UIFixture.h"
#include "ui/UIViewBackdrop.h"
#include "ui/UIViewFadeHUD.h"
#include "ui/UIViewLoading.h"

TEST_F(UIFixture, FadeInRevealsOnRealTimeAndHidesTheCanvasAfterOneGameSecond) {
    UIViewFadeHUD* fade = UIViewFadeHUD::Find();
    ASSERT_EQ(fade, canvases.fade);
    fade->CoverBlack();
    EXPECT_TRUE(ui->IsCanvasShowing("Fade Canvas"));
    EXPECT_FLOAT_EQ(fade->fadeImage->alpha(), 1.0f);
    fade->FadeIn();
    EXPECT_FLOAT_EQ(fade->fadeImage->alpha(), 1.0f);
    // 0.35 s of 0.75 s: a straight ramp would stand at 1 - 0.35/0.75 = 0.53, only just above the
    // limit checked.
    Steps(7);
    EXPECT_GT(fade->fadeImage->alpha(), 0.5f);
    Steps(7);
    EXPECT_GT(fade->fadeImage->alpha(), 0.0f);
    Steps(1);  // 0.75 s
    EXPECT_FLOAT_EQ(fade->fadeImage->alpha(), 0.0f);
    Steps(4);
    EXPECT_TRUE(ui->IsCanvasShowing("Fade Canvas"));
    Steps(1);  // 1 s
    EXPECT_FALSE(ui->IsCanvasShowing("Fade Canvas"));
}

TEST_F(UIFixture, FadeAlphaIgnoresTheTimeScaleButTheHideDoesNot) {
    // At half speed each step is 0.05 s of real time but 0.025 s of game time, so the hide comes
    // after 40 steps: 15 + 24 + 1.
    world.timeScale = 0.5f;
    canvases.fade->FadeIn();
    Steps(15);  // 0.75 real seconds, 0.375 game seconds
    EXPECT_FLOAT_EQ(canvases.fade->fadeImage->alpha(), 0.0f);
    Steps(24);
    EXPECT_TRUE(ui->IsCanvasShowing("Fade Canvas"));
    Steps(1);  // 1 game second
    EXPECT_FALSE(ui->IsCanvasShowing("Fade Canvas"));
}

TEST_F(UIFixture, FadeOutCoversAndStaysShownEvenRightAfterAFadeIn) {
    canvases.fade->FadeIn();
    Steps(4);
    // Starts again from clear, although the fade-in was only four steps along. It must also cancel
    // that fade-in's pending hide, due 16 steps from here; the canvas is still shown after 35.
    canvases.fade->FadeOut();
    EXPECT_FLOAT_EQ(canvases.fade->fadeImage->alpha(), 0.0f);
    Steps(15);
    EXPECT_FLOAT_EQ(canvases.fade->fadeImage->alpha(), 1.0f);
    Steps(20);
    EXPECT_TRUE(ui->IsCanvasShowing("Fade Canvas"));
    EXPECT_FLOAT_EQ(canvases.fade->fadeImage->alpha(), 1.0f);
}

TEST(UICanvasSet, SceneStartsCoveredAndLoadingImageWaitsOneSecond) {
    Log::SetSink({});
    World world(0.05f);
    world.CreateObject("Managers")->AddComponent<UIManager>();
    // Built with the default options, so the fade covers the scene from the start, which the
    // shared fixture turns off.
    UICanvasSet canvases = UICanvasSet::Build(world);
    world.Step();
    EXPECT_TRUE(canvases.fadeCanvas->IsShowing());
    EXPECT_FLOAT_EQ(canvases.fade->fadeImage->alpha(), 1.0f);
    EXPECT_FALSE(canvases.loadingCanvas->IsShowing());
    EXPECT_FALSE(canvases.loading->loadingImage->enabled());
    // The first step started the view, so these 19 bring its wait to 0.95 s, one frame short.
    for (int i = 0; i < 19; ++i) world.Step();
    EXPECT_FALSE(canvases.loading->loadingImage->enabled());
    world.Step();  // one second after the view started (its first frame)
    EXPECT_TRUE(canvases.loading->loadingImage->enabled());
}

TEST(UIViewBackdrop, EnablesExactlyOneRandomPicture) {
    std::set<int> picked;
    // Fixed seeds make the picks the same on every run. With three equally likely pictures, the
    // chance of one missing from 40 picks is about 3 * (2/3)^40, well under one in a million.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        World world;
        GameObject* screen = world.CreateObject("Main Page");
        auto* backdrop = screen->AddComponent<UIViewBackdrop>();
        for (int i = 0; i < 3; ++i) backdrop->backdrops.push_back(world.CreateObject("Backdrop", screen)->AddComponent<Image>());
        world.Step();
        int enabled = 0;
        for (int i = 0; i < 3; ++i)
            if (backdrop->backdrops[size_t(i)]->enabled()) {
                ++enabled;
                picked.insert(i);
            }
        EXPECT_EQ(enabled, 1);
    }
    EXPECT_EQ(picked.size(), 3u);

    World world;
    world.CreateObject("Empty")->AddComponent<UIViewBackdrop>();
    world.Step();  // nothing to pick: no change, no failure
}

TEST(FadeInOut, MovesTheGroupAlphaOverTheDuration) {
    World world(0.1f);
    auto* group = world.CreateObject("Panel")->AddComponent<CanvasGroup>();
    group->alpha = 0.2f;
    group->StartCoroutine(FadeInOut::FadeIn(group, 1.0f, 0.4f));
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);
    world.Step();
    world.Step();
    // Two of four steps: 0.2 + (1.0 - 0.2) * 0.5 = 0.6, so the fade starts from the group's own
    // alpha, not from zero.
    EXPECT_NEAR(group->alpha, 0.6f, 1e-5);
    world.Step();
    world.Step();
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    group->StartCoroutine(FadeInOut::FadeOut(group, 0.0f, 0.2f));
    world.Step();
    world.Step();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}
