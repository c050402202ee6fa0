/*
 * Casts rays into small worlds of box colliders and checks which box is hit, where, and at what
 * distance. The Battlefield fixture lays out three boards of tiles in front of a camera, so the
 * first tests go the whole way from a world point to a screen point, back to a ray and on to a
 * hit. Later tests aim rays by hand at extra boxes, and the camera tests check the projection by
 * itself. The camera takes its picture size from the world's screenSize, which the tests set
 * before projecting.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Physics.h"

namespace {

// A mask has one bit for each layer number, so this one lets through layers 9 and 10 and leaves
// out the third board on layer 11.
constexpr int kTouchableLayers = (1 << 9) | (1 << 10);

// Boards of tiles laid out as the deployment grid does: a tile object per cell at the cell's
// centre, scaled (d - 0.1, 0.05, d - 0.1) over a one-unit box collider.
struct Battlefield {
    World world;
    Camera* camera = nullptr;
    // Filled by AddBoard in the order of creation, 12 to a board and 36 in all. The colliders
    // belong to the world.
    std::vector<BoxCollider*> tiles;

    Battlefield() {
        world.screenSize = {1280, 720};
        GameObject* cam = world.CreateObject("Main Camera");
        cam->transform.SetPosition({0, 22, -26});
        cam->transform.LookAt({0, 0, 2});
        camera = cam->AddComponent<Camera>();
        AddBoard({0, 0, -8}, 9);
        AddBoard({0, 0, 8}, 10);
        AddBoard({14, 0, 8}, 11);  // untouchable
    }
    // Lays 4 tiles along x and 3 along z around at, 2 units apart. For the first board, at z = -8,
    // the centres lie at x = -3, -1, 1, 3 and z = -10, -8, -6.
    void AddBoard(glm::vec3 at, int layer) {
        const float d = 2.0f;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) {
                GameObject* tile = world.CreateObject("tile");
                tile->layer = layer;
                tile->transform.SetPosition(at + glm::vec3(-4 + i * d + 1, 0, -3 + j * d + 1));
                // The scale shrinks the one-unit collider to 1.9 by 0.05 by 1.9, which leaves 0.1
                // between neighbours and puts the top face at y = 0.025.
                tile->transform.localScale = {d - 0.1f, 0.05f, d - 0.1f};
                tiles.push_back(tile->AddComponent<BoxCollider>());
            }
    }
    // The object keeps its scale here and the collider's own size is set, so size is in world
    // units as long as a test does not scale the object.
    BoxCollider* AddBox(glm::vec3 at, glm::vec3 size, int layer = 0) {
        GameObject* o = world.CreateObject("box");
        o->layer = layer;
        o->transform.SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
};

}  // namespace

TEST(Raycast, RayThroughATilesScreenPointHitsThatTile) {
    Battlefield b;
    for (BoxCollider* tile : b.tiles) {
        const glm::vec3 centre = tile->transform().position();
        const glm::vec3 screen = b.camera->WorldToScreenPoint(centre);
        // A positive z means the point lies in front of the camera. Without that the screen
        // position would say nothing about what is visible.
        ASSERT_GT(screen.z, 0.0f);
        ASSERT_TRUE(screen.x > 0 && screen.x < 1280 && screen.y > 0 && screen.y < 720) << screen.x << "," << screen.y;

        // The cast to vec2 drops the depth, so the ray has to find the tile from the pixel
        // position alone.
        const Ray ray = b.camera->ScreenPointToRay(glm::vec2(screen));
        auto hit = Physics::Raycast(b.world, ray, 100.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, tile);
        EXPECT_NEAR(hit->point.y, 0.025f, 1e-3f);  // the top face of a tile 0.05 high
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
        // Distance counts from the ray's own origin, which for a camera ray lies on the near plane
        // and not at the camera.
        EXPECT_NEAR(hit->distance, glm::distance(ray.origin, hit->point), 1e-3f);

        // Only the touchable boards answer a masked ray.
        auto touchable = Physics::Raycast(b.world, ray, 100.0f, kTouchableLayers);
        int layer = tile->gameObject()->layer;
        if (layer == 9 || layer == 10)
            EXPECT_EQ(touchable ? touchable->collider : nullptr, tile);
        else
            EXPECT_FALSE(touchable.has_value());
    }
}

TEST(Raycast, GapsBetweenTilesAndShortRaysMiss) {
    Battlefield b;
    // Between the first two tiles of board 1 along x there is a 0.1 gap at x = -2.
    const glm::vec3 gap{-2.0f, 0.0f, -10.0f};
    // The first tile ends at x = -2.05 and the second starts at -1.95, so the ray passes between
    // them, and there is no floor below to stop it.
    const Ray ray = b.camera->ScreenPointToRay(glm::vec2(b.camera->WorldToScreenPoint(gap)));
    EXPECT_FALSE(Physics::Raycast(b.world, ray, 100.0f).has_value());

    const glm::vec3 onTile{-3.0f, 0.0f, -10.0f};
    const Ray toTile = b.camera->ScreenPointToRay(glm::vec2(b.camera->WorldToScreenPoint(onTile)));
    // Measured to y = 0, slightly below the tile's top face. The margin of 1 on either side is far
    // larger than that difference.
    const float distance = glm::distance(toTile.origin, onTile);
    EXPECT_TRUE(Physics::Raycast(b.world, toTile, distance + 1.0f).has_value());
    EXPECT_FALSE(Physics::Raycast(b.world, toTile, distance - 1.0f).has_value());
}

TEST(Raycast, NearestFirstAndOnlyActiveEnabledCollidersOutsideTheOrigin) {
    Battlefield b;
    BoxCollider* nearBox = b.AddBox({0, 0, 5}, {2, 2, 2});
    BoxCollider* farBox = b.AddBox({0, 0, 10}, {2, 2, 2});
    // At x = 0 the ray runs along the gap between the tiles at x = -1 and x = 1, so the boards do
    // not get in its way.
    const Ray ray{{0, 0, -20}, {0, 0, 1}};

    auto all = Physics::RaycastAll(b.world, ray);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].collider, nearBox);
    EXPECT_EQ(all[1].collider, farBox);
    // The near box is 2 deep around z = 5, so its front face is at z = 4, which is 24 from the
    // origin at z = -20.
    EXPECT_NEAR(all[0].distance, 24.0f, 1e-4f);
    EXPECT_EQ(all[0].normal, glm::vec3(0, 0, -1));

    // The current world's form, with an unnormalised direction.
    auto plain = Physics::Raycast(glm::vec3(0, 0, -20), glm::vec3(0, 0, 7), 30.0f);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->collider, nearBox);
    // The direction is 7 long, yet the distance is still 24 world units. Counted in multiples of
    // the direction it would be about 3.4.
    EXPECT_NEAR(plain->distance, 24.0f, 1e-4f);

    // Disabling the component and deactivating its object are tried separately, as each must hide
    // the collider without the other.
    nearBox->SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(b.world, ray)->collider, farBox);
    nearBox->SetEnabled(true);
    nearBox->gameObject()->SetActive(false);
    EXPECT_EQ(Physics::Raycast(b.world, ray)->collider, farBox);
    nearBox->gameObject()->SetActive(true);

    // A ray starting inside a box does not hit it.
    EXPECT_EQ(Physics::Raycast(b.world, Ray{{0, 0, 5}, {0, 0, 1}})->collider, farBox);
    // A destroyed collider is gone.
    b.world.DestroyImmediate(farBox->gameObject());
    // The step after the removal shows that the collider does not come back into the queries in a
    // later frame.
    b.world.Step();
    EXPECT_FALSE(Physics::Raycast(b.world, Ray{{0, 0, 5}, {0, 0, 1}}).has_value());
    // A zero direction hits nothing.
    EXPECT_FALSE(Physics::Raycast(b.world, Ray{{0, 0, -20}, {0, 0, 0}}).has_value());
}

TEST(Raycast, TurnedAndOffsetBoxesAreHitWhereTheyAre) {
    Battlefield b;
    BoxCollider* box = b.AddBox({0, 10, 0}, {2, 2, 2}, 3);
    // Turned by 45 degrees, the square becomes a diamond with |x| + |z| up to about 1.41. The
    // point (0.9, 0.9) sums to 1.8 and misses, while (1.3, 0) hits although it lies outside the
    // unturned square.
    box->transform().SetEulerAngles({0, 45, 0});
    // (0.9, 0.9) lies inside the unturned square but outside the diamond of the turned one.
    EXPECT_FALSE(Physics::Raycast(b.world, Ray{{0.9f, 20, 0.9f}, {0, -1, 0}}).has_value());
    auto hit = Physics::Raycast(b.world, Ray{{1.3f, 20, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, box);
    EXPECT_NEAR(hit->point.y, 11.0f, 1e-4f);

    // The centre is in local space: moved with the object's scale and rotation.
    box->center = {0, 0, 2};
    box->transform().SetEulerAngles({0, 90, 0});  // local +z points along world +x
    EXPECT_TRUE(Physics::Raycast(b.world, Ray{{2, 20, 0}, {0, -1, 0}}).has_value());
    EXPECT_FALSE(Physics::Raycast(b.world, Ray{{0, 20, 0}, {0, -1, 0}}).has_value());
    // The same ray that hit above, now with a mask for layer 4. The box is on layer 3 and must be
    // passed over.
    EXPECT_FALSE(Physics::Raycast(b.world, Ray{{2, 20, 0}, {0, -1, 0}}, 100.0f, 1 << 4).has_value());
}

TEST(Camera, ScreenPointsStartAtTheBottomLeft) {
    Battlefield b;
    Camera& cam = *b.camera;
    EXPECT_NEAR(cam.aspect(), 1280.0f / 720.0f, 1e-6f);
    const glm::vec3 forward = cam.transform().forward();
    const Ray centre = cam.ScreenPointToRay({640, 360});
    EXPECT_NEAR(glm::dot(centre.direction, forward), 1.0f, 1e-5f);
    // The centre ray starts on the near plane straight ahead, so its distance from the camera is
    // exactly nearClipPlane. Towards the edges the distance would be larger.
    EXPECT_NEAR(glm::distance(centre.origin, cam.transform().position()), cam.nearClipPlane, 1e-4f);

    const Ray corner = cam.ScreenPointToRay({0, 0});
    // Pixel (0, 0) must look to the left and down. With the origin at the top left the second
    // check would fail.
    EXPECT_LT(glm::dot(corner.direction, cam.transform().right()), 0.0f);
    EXPECT_LT(glm::dot(corner.direction, cam.transform().up()), 0.0f);
    // Half the vertical field of view between the centre and the bottom edge.
    const Ray bottom = cam.ScreenPointToRay({640, 0});
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(bottom.direction, forward))), cam.fieldOfView / 2, 1e-3f);

    const glm::vec3 point{3, 1, 4};
    const glm::vec3 screen = cam.WorldToScreenPoint(point);
    // Screen z is the depth along the camera's forward axis, not the straight distance to the
    // point. ScreenToWorldPoint needs this same depth to find the way back.
    EXPECT_NEAR(screen.z, glm::dot(point - cam.transform().position(), forward), 1e-4f);
    const glm::vec3 back = cam.ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, point), 0.0f, 1e-3f);
}

TEST(Camera, OrthographicRaysRunParallel) {
    World world;
    world.screenSize = {800, 400};
    GameObject* o = world.CreateObject("ortho");
    o->transform.SetPosition({5, 10, 0});
    o->transform.SetEulerAngles({90, 0, 0});  // looking straight down
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the height of the view in world units. The view is thus 8 high and, at 800 by 400
    // pixels, 16 wide.
    cam->orthographicSize = 4;
    const Ray left = cam->ScreenPointToRay({0, 200});
    const Ray right = cam->ScreenPointToRay({800, 200});
    EXPECT_NEAR(glm::dot(left.direction, glm::vec3(0, -1, 0)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(right.direction, glm::vec3(0, -1, 0)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(left.origin, right.origin), 2 * 4 * 2.0f, 1e-3f);  // height 8, aspect 2
    const glm::vec3 s = cam->WorldToScreenPoint({5, 0, 0});
    // The point lies directly below the camera, so it falls in the middle of the screen, with the
    // camera's height of 10 as its depth.
    EXPECT_NEAR(s.x, 400.0f, 1e-2f);
    EXPECT_NEAR(s.y, 200.0f, 1e-2f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
}

TEST(Camera, MainPrefersTheObjectNamedMainCamera) {
    World world;
    // A world without cameras gives null, so callers have to check the result.
    EXPECT_EQ(Camera::main(world), nullptr);
    auto* other = world.CreateObject("Studio Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), other);
    auto* mainCam = world.CreateObject("Main Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), mainCam);
    // The name gives preference only while the camera is enabled; otherwise the choice falls back
    // to another enabled one.
    mainCam->SetEnabled(false);
    EXPECT_EQ(Camera::main(world), other);
}
