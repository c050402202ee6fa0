/*
 * Drives the battle camera by keys, view presets, pinches and the on-screen stick, and checks
 * where it ends up. Keys and touches are set on the input and take effect on the next step,
 * whereas presets and the stick's own handlers act at once. The pan range limits the point looked
 * at, not the camera body, so Focus works that point back from the camera's position. The last
 * test sends a press through the whole input path, to show that the stick keeps it from the board.
 */
#include "HudFixture.h"
#include "match/MapCameraRange.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/camera/UIRectLayout.h"
#include "ui/camera/UIViewIngameJoystick.h"

namespace {
// The sandbox with its map loaded: the camera is held within the map's range.
struct BattleCamera : ::testing::Test {
    HudFixture f{BattleType::SANDBOX};
    CameraPosition* cam = nullptr;
    UIViewIngameJoystick* stick = nullptr;
    void SetUp() override {
        f.Load();
        // Gives the loaded scene a few frames to start before the camera and stick are read.
        f.world->RunFor(0.2f);
        cam = f.camera();
        stick = f.hud()->board->joystick;
        ASSERT_NE(cam, nullptr);
    }
    glm::vec3 Position() { return cam->transform().position(); }
    // The point looked at, as the camera's placement works it out.
    glm::vec3 Focus() {
        // The camera stands at the focus plus a height plus a z offset turned into the current
        // view's axes; taking both away leaves the focus.
        return Position() - glm::vec3(0, cam->cameraYOffset, 0) -
               CameraPosition::InLocalAxes(cam->currentDirectionRef, {0, 0, cam->camearaZOffset});
    }
    UIRectLayout::Rect StickRect() { return UIRectLayout::ScreenRect(stick->bgImg->gameObject(), f.world->screenSize); }
    glm::vec2 StickCentre() { return StickRect().min + StickRect().size * 0.5f; }
    // Each finger goes from its 0 point to its 1 point within a single frame. The touch carries
    // the new position and the movement, from which the old distance between the fingers can be
    // worked out.
    void Pinch(glm::vec2 a0, glm::vec2 a1, glm::vec2 b0, glm::vec2 b1) {
        f.input().SetTouches({{0, a1, a1 - a0, TouchPhase::Moved}, {1, b1, b1 - b0, TouchPhase::Moved}});
        f.world->Step();
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}
}  // namespace

TEST_F(BattleCamera, TheMapsRangeBoundsThePanBox) {
    MapCameraRange* range = f.world->FindObjectOfType<MapCameraRange>();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(cam->maxScreen, range->range);
}

TEST_F(BattleCamera, ArrowKeysPanTwoUnitsPerFrameAndStopAtTheRangeOnEachAxis) {
    const glm::vec3 start = Position();
    f.input().PressKey(KeyCode::Right);
    f.world->Step();
    ExpectNear(Position(), start + glm::vec3(2, 0, 0));
    f.input().PressKey(KeyCode::Up);
    f.world->Step();
    // Right is still held, so x has moved for two frames and z for one.
    ExpectNear(Position(), start + glm::vec3(4, 0, 2));
    // Up to 120 more units on each axis, enough to run into the edge of the range on both.
    for (int i = 0; i < 60; ++i) f.world->Step();
    const glm::vec3 box = cam->maxScreen;
    // The height is compared with itself, so only x and z are really checked.
    ExpectNear(Focus(), {box.x, Focus().y, box.z});
    f.input().ReleaseKey(KeyCode::Right);
    f.input().ReleaseKey(KeyCode::Up);
    const glm::vec3 held = Position();
    f.world->Step();
    ExpectNear(Position(), held);
}

TEST_F(BattleCamera, AViewPresetPlacesTheCameraAndTurnsThePanAxes) {
    cam->SetCameraView(2);
    ExpectNear(Position(), cam->cameraViewPosition[2]);
    const glm::vec3 start = Position();
    f.input().PressKey(KeyCode::Right);
    f.world->Step();
    f.input().ReleaseKey(KeyCode::Right);
    // One frame of panning is still two units, but along the preset's own right-hand direction
    // instead of the world's x axis.
    ExpectNear(Position(), start + 2.0f * CameraPosition::InLocalAxes(cam->directionRefs[2], {1, 0, 0}));
    EXPECT_LT(Position().x, start.x);  // preset 2 looks from the other side
    f.hud()->buttons->OnCameraViewButtonClick(0);
    ExpectNear(Position(), cam->cameraViewPosition[0]);
    f.hud()->buttons->OnCameraViewButtonClick(7);  // no such preset: the camera stays
    ExpectNear(Position(), cam->cameraViewPosition[0]);
}

TEST(CameraPosition, PanAxesAreTheReferencesInverseRotation) {
    // Turning x forward by 90 degrees about y would give -z. Getting +z shows that the inverse
    // rotation is used.
    const glm::vec3 v = CameraPosition::InLocalAxes(EulerToQuat({0, 90, 0}), {1, 0, 0});
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 1.0f, 1e-5f);
}

TEST_F(BattleCamera, PinchZoomsWithinTenAndSixtyDegreesAndOnlyWithTwoFingers) {
    Camera* camera = cam->cameraToUse;
    ASSERT_NE(camera, nullptr);
    const float fov = camera->fieldOfView;
    // The fingers go from 80 to 120 pixels apart, and the change of 40 is scaled by the zoom speed
    // and the frame time.
    Pinch({600, 360}, {580, 360}, {680, 360}, {700, 360});  // spread by 40 pixels: narrower
    EXPECT_NEAR(camera->fieldOfView, fov - 40.0f * cam->perspectiveZoomSpeed * f.world->DeltaTime(), 1e-3f);
    // Each call spreads the fingers by 400 pixels, and twenty of them overshoot the limit. The
    // clamp sets the limit itself, so exact equality is expected.
    for (int i = 0; i < 20; ++i) Pinch({600, 360}, {400, 360}, {680, 360}, {880, 360});
    EXPECT_EQ(camera->fieldOfView, CameraPosition::kMinFieldOfView);
    for (int i = 0; i < 20; ++i) Pinch({400, 360}, {600, 360}, {880, 360}, {680, 360});
    EXPECT_EQ(camera->fieldOfView, CameraPosition::kMaxFieldOfView);
    // Two fingers spread while a third rests. The view is at its widest, so a zoom from this
    // spread would narrow it and be noticed.
    f.input().SetTouches({{0, {500, 360}, {-200, 0}, TouchPhase::Moved},
                          {1, {800, 360}, {200, 0}, TouchPhase::Moved},
                          {2, {640, 500}, {0, 0}, TouchPhase::Stationary}});
    f.world->Step();
    EXPECT_EQ(camera->fieldOfView, CameraPosition::kMaxFieldOfView);
}

TEST_F(BattleCamera, TheStickGivesAtMostAFullDirectionAndItsKnobFollowsToAThird) {
    RectTransform* knob = stick->joyStickImg->gameObject()->GetComponent<RectTransform>();
    const glm::vec2 size = UIRectLayout::ReferenceRect(stick->bgImg->gameObject()).size;
    stick->OnPointerDown(StickCentre());
    EXPECT_NEAR(glm::length(stick->InputDirection()), 0.0f, 1e-4f);
    // A quarter of the width is half the way from the centre to the edge, hence a direction of
    // 0.5.
    stick->OnDrag(StickCentre() + glm::vec2(0.25f * size.x, 0));
    EXPECT_NEAR(stick->InputDirection().x, 0.5f, 1e-4f);
    EXPECT_EQ(stick->InputDirection().y, 0.0f);
    stick->OnDrag(StickRect().min - glm::vec2(200, 200));  // far beyond the rim, down and left
    EXPECT_NEAR(glm::length(stick->InputDirection()), 1.0f, 1e-4f);
    EXPECT_LT(stick->InputDirection().x, 0.0f);
    EXPECT_LT(stick->InputDirection().z, 0.0f);
    // The direction has length 1 here, so the knob is at its furthest, a third of the stick's
    // width from the centre.
    EXPECT_NEAR(glm::length(knob->anchoredPosition), size.x / 3.0f, 1e-3f);
    const glm::vec3 kept = stick->InputDirection();
    // 50 pixels above the top edge. The drag is dropped as a whole, so the last direction stays in
    // force and is not reset to zero.
    stick->OnDrag(StickRect().min + glm::vec2(10, StickRect().size.y + 50));  // above the area's height: ignored
    EXPECT_EQ(stick->InputDirection(), kept);
    stick->OnPointerUp();
    EXPECT_EQ(stick->InputDirection(), glm::vec3(0.0f));
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(BattleCamera, TheStickPansByItsSensitivityAndKeepsTheBoardUntouched) {
    // The stick is moved over a tile of board 1 so that a press on it could reach the board.
    const glm::vec2 onTile = f.ScreenOf(1, 5, 5);
    RectTransform* rect = stick->bgImg->gameObject()->GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    // With that pivot the area reaches left and up from its anchored point. Half a width to the
    // right and half a height down put its centre on the tile.
    rect->anchoredPosition = onTile + glm::vec2(rect->sizeDelta.x * 0.5f, -rect->sizeDelta.y * 0.5f);  // pivot at the bottom right
    // The limit is raised and a unit chosen so that a press leaking through to the tile could
    // place it. The total cost of 0 at the end proves that none did.
    f.spawn()->SetTeam1CostLimit(10000);
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, "CharacterHumanFootMan"));
    const glm::vec3 start = Position();
    f.Press(onTile);
    EXPECT_TRUE(stick->IsHeld());
    // Half a width from the centre gives a direction of 1, so one frame moves the camera by 2 * 1
    // * the sensitivity.
    f.MoveTo(onTile + glm::vec2(0.5f * rect->sizeDelta.x, 0));  // the right edge: full right
    const glm::vec3 moved = Position();
    f.Release();
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->InputDirection(), glm::vec3(0.0f));
    EXPECT_GT(moved.x, start.x);
    EXPECT_NEAR(moved.x - start.x, 2.0f * cam->cameraMoveSensivity, 1e-3f);  // one frame at full right
    EXPECT_EQ(f.roster()->Team1TotalCost(), 0);
}
