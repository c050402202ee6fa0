/*
 * Stages small sandbox battles and checks what a watcher sees: where the camera stands and what
 * the overlay draws. BattleWatch loads the scene and places units directly through the spawner,
 * and a test starts the fight by setting the phase. The camera tests let the world run before they
 * read most results. The overlay test calls the drawing steps itself and collects the output in
 * Marks, so sizes and colours can be compared as plain data.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "HudFixture.h"
#include "match/BattleRules.h"
#include "platform/render/SceneOverlay.h"
#include "ui/ingame/BattleOverlay.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

// What the battle looks like, read from state: the camera frames the fighting units on its own,
// and the overlay draws bars, flashes and team colours from the units' hit points.
namespace {
struct BattleWatch : ::testing::Test {
    HudFixture f{BattleType::SANDBOX};
    CameraPosition* cam = nullptr;

    void SetUp() override {
        f.Load();
        f.world->RunFor(0.2f);
        cam = f.camera();
        ASSERT_NE(cam, nullptr);
        f.spawn()->SetTeam1CostLimit(100000);
    }
    // Gives null for an unknown id and otherwise passes on what PlaceUnit returns, so the tests
    // check the result before they use it. The board number selects both the tile and the team's
    // touchable area.
    CharacterState* Place(int boardNumber, int x, int y, const char* id = "CharacterHumanFootMan") {
        auto unit = UnitTemplate::Find(id);
        TileMaker* board = f.board(boardNumber == 1 ? BattleRules::kTeam1Touchable : BattleRules::kTeam2Touchable);
        return unit ? f.spawn()->PlaceUnit(f.tile(boardNumber, x, y), *unit, 1, boardNumber, board) : nullptr;
    }
    // Writes the phase directly. The camera follows on the next world step, while the overlay
    // shows bars at the next draw.
    void StartBattle() { f.phase()->CurrentGamePhase = GamePhaseType::IN_BATTLE; }
    std::vector<CharacterState*> Living() {
        std::vector<CharacterState*> all;
        for (const CharacterList* list : {&f.roster()->Team1CharacterList(), &f.roster()->Team2CharacterList()})
            for (CharacterState* unit : **list)
                if (!unit->IsDown()) all.push_back(unit);
        return all;
    }
};

// Keeps the marks in the order they were added, which the overlay test relies on: the bar's back
// comes first and its fill second.
struct Marks final : SceneOverlay::Sink {
    struct Mark {
        MeshShape shape;
        glm::mat4 model;
        glm::vec4 color;
        SceneOverlay::Layer layer;
    };
    std::vector<Mark> added;
    void Add(MeshShape shape, const glm::mat4& model, glm::vec4 color, SceneOverlay::Layer layer) override {
        added.push_back({shape, model, color, layer});
    }
};
}  // namespace

TEST_F(BattleWatch, TheCameraFramesTheFightingUnitsUntilThePlayerPans) {
    for (int x = 3; x <= 6; ++x) {
        ASSERT_NE(Place(1, x, 0), nullptr);
        ASSERT_NE(Place(2, x, 0), nullptr);
    }
    f.world->Step();
    // Taken before the battle starts, as the measure for how far the camera has moved in.
    const float overview = cam->Distance();
    EXPECT_FALSE(cam->FramesBattle());  // deployment keeps the preset
    StartBattle();
    f.world->RunFor(3.0f);
    ASSERT_TRUE(cam->FramesBattle());
    EXPECT_LT(cam->Distance(), overview);  // eight units close together: closer than the overview
    Camera* lens = Camera::main(*f.world);
    const glm::vec2 screen = f.world->screenSize;
    // The box starts inside out, so the first unit sets both corners and the others widen it.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (CharacterState* unit : Living()) {
        const glm::vec3 p = unit->transform().position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        const glm::vec3 at = lens->WorldToScreenPoint(p);
        // A positive z means the unit is in front of the camera; without that check, a point
        // behind it could still give coordinates within the screen.
        EXPECT_GT(at.z, 0.0f);
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, screen.x);
        EXPECT_GT(at.y, 0.0f);
        EXPECT_LT(at.y, screen.y);
    }
    const glm::vec3 middle = (lo + hi) * 0.5f, focus = cam->Focus();
    // Only the distance along the ground counts, so height is left out.
    EXPECT_LT(glm::distance(glm::vec2(focus.x, focus.z), glm::vec2(middle.x, middle.z)), 3.0f);

    f.input().PressKey(KeyCode::Left);
    f.world->Step();
    f.input().ReleaseKey(KeyCode::Left);
    EXPECT_FALSE(cam->FramesBattle());
    const glm::vec3 held = cam->transform().position();
    // A camera still framing the battle could move during this second, so an unchanged position
    // shows that the pan has ended the framing.
    f.world->RunFor(1.0f);
    EXPECT_LT(glm::distance(cam->transform().position(), held), 1e-3f);  // panned by hand: the camera stays put
}

TEST_F(BattleWatch, AFollowedUnitIsLeftWhenItFallsAndThePresetsEndFraming) {
    CharacterState* unit = Place(1, 4, 0);
    ASSERT_NE(Place(2, 4, 0), nullptr);
    StartBattle();
    f.world->Step();
    cam->Follow(unit);
    f.world->RunFor(2.0f);
    EXPECT_NEAR(cam->Distance(), CameraPosition::kFollowDistance, 0.5f);
    unit->ReceiveDeadlyDamage();
    f.world->Step();
    // One step after the fall the camera must have let go of the unit and gone back to framing,
    // not stayed on the spot.
    EXPECT_EQ(cam->Followed(), nullptr);
    EXPECT_TRUE(cam->FramesBattle());
    cam->SetCameraView(1);
    EXPECT_FALSE(cam->FramesBattle());
    // The preset applies at once, without a world step. The expected distance is the length of the
    // combined offset: with 3 up and 4 back at right angles it would be 5.
    EXPECT_FLOAT_EQ(cam->Distance(), glm::length(glm::vec3(0, cam->cameraYOffset, 0) +
                                                 CameraPosition::InLocalAxes(cam->currentDirectionRef, {0, 0, cam->camearaZOffset})));
}

TEST_F(BattleWatch, BarsShowHitPointsInTheTeamsColourAndHitsFlash) {
    CharacterState* ally = Place(1, 4, 0);
    CharacterState* enemy = Place(2, 4, 0);
    ASSERT_TRUE(ally && enemy);
    f.world->Step();  // the units start with their hit points
    BattleOverlay* overlay = f.world->FindObjectOfType<BattleOverlay>();
    ASSERT_NE(overlay, nullptr);
    // Draws one unit as a frame of its own, in the order Begin, Visit, End, and reads the marks
    // only after End. The eye keeps the same offset from each unit, so bar widths from different
    // calls can be compared.
    const auto draw = [&](const CharacterState& unit) {
        Marks marks;
        SceneOverlay::Frame frame;
        frame.eye = unit.transform().position() + glm::vec3(0, 10, -10);
        overlay->Begin(*f.world, frame);
        overlay->Visit(unit, glm::translate(glm::mat4(1.0f), unit.transform().position()), marks);
        overlay->End(marks);
        return marks.added;
    };
    EXPECT_TRUE(draw(*ally).empty());  // deployment: no bars over unhurt units
    StartBattle();
    const auto full = draw(*ally);
    ASSERT_EQ(full.size(), 2u);  // the bar's back and its fill
    EXPECT_EQ(full[1].layer, SceneOverlay::Layer::Flat);
    EXPECT_EQ(glm::vec3(full[1].color), BattleOverlay::kTeam1Color);
    EXPECT_EQ(glm::vec3(draw(*enemy)[1].color), BattleOverlay::kTeam2Color);
    // The first column of the model matrix is the scaled x axis, so its length is the width of the
    // fill.
    const float fullWidth = glm::length(glm::vec3(full[1].model[0]));

    const double now = f.world->Time();
    EXPECT_EQ(overlay->TintOf(*enemy, now).color, BattleOverlay::kTeam2Color);
    // The hit points are set directly, with no damage call, so the overlay has to notice the drop
    // from the values it saw in the calls above.
    enemy->currentHP = enemy->Stat()->MaxHP() / 4;
    const SceneOverlay::Tint hit = overlay->TintOf(*enemy, now);
    EXPECT_EQ(hit.color, glm::vec3(1.0f));
    EXPECT_GT(hit.amount, 0.7f);
    const SceneOverlay::Tint later = overlay->TintOf(*enemy, now + BattleOverlay::kFlashSeconds);
    EXPECT_EQ(later.color, BattleOverlay::kTeam2Color);
    EXPECT_FLOAT_EQ(later.amount, BattleOverlay::kTeamTint);

    const auto quarter = draw(*enemy);
    ASSERT_EQ(quarter.size(), 2u);
    // The expected share uses the actual hit points because the integer division may round down: a
    // quarter of 130 is 32, or 0.246.
    EXPECT_NEAR(glm::length(glm::vec3(quarter[1].model[0])) / fullWidth, float(enemy->currentHP) / float(enemy->Stat()->MaxHP()), 0.02f);
}
