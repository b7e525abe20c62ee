#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "gameplay/world/ShadowPlane.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using Tessaloom::Gorvex::Gameplay::QuadMesh;
using Tessaloom::Gorvex::Gameplay::ShadowPlane;
using Engine::Vector3;

class ShadowPlaneTest : public ::testing::Test {
protected:
    // A plane quad (10 x 10 at scale 1) of the given half size.
    ShadowPlane& Quad(const char* name, bool main, bool isStatic, Vector3 halfSize, Engine::Transform* parent,
                      Vector3 localPosition = {0, 0, 0}) {
        auto& o = world.scene.CreateObject(name, parent);
        o.transform().SetLocalPosition(localPosition);
        o.transform().SetLocalScale({halfSize.x / 5, 1, halfSize.z / 5});
        auto& renderer = o.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Plane, Engine::Color(0, 0, 0, 0.4f));
        return o.AddComponent<ShadowPlane>(main, isStatic, renderer);
    }
    Engine::SceneObject& Carrier(const char* name, Vector3 at) {
        auto& o = world.scene.CreateObject(name);
        o.transform().SetPosition(at);
        return o;
    }
    static void ExpectBounds(const ShadowPlane& main, float minX, float maxX, float minZ, float maxZ) {
        EXPECT_NEAR(main.Mesh().boundsMin.x, minX, 1e-4f);
        EXPECT_NEAR(main.Mesh().boundsMax.x, maxX, 1e-4f);
        EXPECT_NEAR(main.Mesh().boundsMin.z, minZ, 1e-4f);
        EXPECT_NEAR(main.Mesh().boundsMax.z, maxZ, 1e-4f);
    }
    TestSupport::ClockedScene world;
};

TEST_F(ShadowPlaneTest, GeneratedQuadFacesUp) {
    const QuadMesh m = QuadMesh::Generate(-5, -3, 7, 3);
    EXPECT_EQ(m.vertices, (std::vector<Vector3>{{-5, 0, -3}, {7, 0, -3}, {-5, 0, 3}, {7, 0, 3}}));
    EXPECT_EQ(m.uv, (std::vector<Engine::Vector2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 2, 1, 2, 3, 1}));
    for (const Vector3& n : m.normals) EXPECT_EQ(n, Engine::kUp);
    // Each triangle turns clockwise seen from above: its normal points up.
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
        const Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0);
    }
}

TEST_F(ShadowPlaneTest, MainQuadAbsorbsTouchingQuadsAndReleasesThemWhenApart) {
    ShadowPlane& main = Quad("Main", true, false, {5, 0, 3}, nullptr);
    auto& monster = Carrier("Monster", {5.5f, 0, 0});
    ShadowPlane& small = Quad("Small", false, false, {1.5f, 0, 1}, &monster.transform());  // x 4..7, z -1..1
    world.Frames(1);
    EXPECT_NEAR(main.Extents().x, 5, 1e-5f);
    EXPECT_NEAR(main.Extents().z, 3, 1e-5f);
    ExpectBounds(main, -5, 5, -3, 3);
    EXPECT_EQ(main.transform().LocalScale(), Vector3(1, 1, 1));

    world.Frames(7);
    EXPECT_FALSE(small.Renderer().Visible());
    ExpectBounds(main, -5, 7, -3, 3);

    monster.transform().SetPosition({7.5f, 0, 0});  // x 6..9
    world.Frames(7);
    EXPECT_NEAR(small.MinX(), 6, 1e-4f);
    EXPECT_TRUE(small.Renderer().Visible());
    ExpectBounds(main, -5, 5, -3, 3);

    monster.transform().SetPosition({0, 0, 3});  // z 2..4, inside on x
    world.Frames(7);
    EXPECT_FALSE(small.Renderer().Visible());
    ExpectBounds(main, -5, 5, -3, 4);

    // A destroyed quad drops out of the next pass.
    world.scene.Destroy(monster);
    world.Frames(7);
    ExpectBounds(main, -5, 5, -3, 3);
}

TEST_F(ShadowPlaneTest, SmallQuadsFollowTheirParentWithAFixedRotationAndStaticOnesStay) {
    auto& monster = Carrier("Monster", {1, 0, 1});
    ShadowPlane& moving = Quad("Moving", false, false, {0.5f, 0, 0.5f}, &monster.transform(), {0, 0.02f, 0});
    auto& prop = Carrier("Prop", {-4, 0, 0});
    ShadowPlane& fixed = Quad("Fixed", false, true, {0.5f, 0, 0.5f}, &prop.transform(), {0, 0.02f, 0});
    world.Frames(1);
    monster.transform().SetPositionAndRotation({3, 0, 2}, Engine::Euler(0, 90, 0));
    prop.transform().SetPositionAndRotation({-8, 0, 0}, Engine::Euler(0, 45, 0));
    world.Frames(1);
    EXPECT_NEAR(glm::distance(moving.transform().Position(), Vector3(3, 0.02f, 2)), 0, 1e-5f);
    EXPECT_NEAR(glm::dot(moving.transform().Rotation(), Engine::IdentityRotation()), 1, 1e-5f);
    // The static one moves with its parent as any child does, and is never placed again.
    EXPECT_NEAR(glm::distance(fixed.transform().LocalPosition(), Vector3(0, 0.02f, 0)), 0, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(fixed.transform().LocalRotation(), Engine::IdentityRotation())), 1, 1e-5f);
}

// Static quads are looked up by where they lie: one brought next to the main quad by its
// parent, in play or switched off and back on (a block coming back in another cell), is
// absorbed at the next pass and released once taken away again.
TEST_F(ShadowPlaneTest, StaticQuadsAreFoundWhereverTheirParentTakesThem) {
    ShadowPlane& main = Quad("Main", true, true, {5, 0, 3}, nullptr);
    auto& block = Carrier("Block", {60, 0, 60});
    ShadowPlane& fixed = Quad("Fixed", false, true, {1.5f, 0, 1}, &block.transform());
    world.Frames(7);
    EXPECT_TRUE(fixed.Renderer().Visible());
    ExpectBounds(main, -5, 5, -3, 3);

    block.transform().SetPosition({5.5f, 0, 0});  // x 4..7
    world.Frames(7);
    EXPECT_FALSE(fixed.Renderer().Visible());
    ExpectBounds(main, -5, 7, -3, 3);

    block.transform().SetPosition({-60, 0, 0});
    world.Frames(7);
    EXPECT_TRUE(fixed.Renderer().Visible());
    ExpectBounds(main, -5, 5, -3, 3);

    block.SetActive(false);
    block.transform().SetPosition({0, 0, 3});  // z 2..4
    block.SetActive(true);
    world.Frames(7);
    EXPECT_FALSE(fixed.Renderer().Visible());
    ExpectBounds(main, -5, 5, -3, 4);

    // Destroyed while hidden: the next pass forgets it.
    world.scene.Destroy(block);
    world.Frames(8);
    ExpectBounds(main, -5, 5, -3, 3);
}

// Touching counts, also where the touching edge is a border of the lookup's cells.
TEST_F(ShadowPlaneTest, QuadsThatJustTouchAreAbsorbedOnEitherSideOfACellBorder) {
    struct Case {
        float mainX;   // the main quad spans mainX - 5 .. mainX + 5
        float smallX;  // the small quad spans smallX .. smallX + 2
        bool absorbed;
    };
    const Case cases[] = {
        {0, 5, true},    {0, 5.01f, false}, {3, 8, true},      {3, 8.01f, false},
        {-3, -10, true}, {-3, -10.01f, false}, {11, 16, true}, {13, -10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main at " << c.mainX << ", small from " << c.smallX);
        TestSupport::ClockedScene scene;
        auto quad = [&](bool isMain, Vector3 at, Vector3 half) -> ShadowPlane& {
            auto& o = scene.scene.CreateObject(isMain ? "Main" : "Small");
            o.transform().SetPosition(at);
            o.transform().SetLocalScale({half.x / 5, 1, half.z / 5});
            auto& r = o.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Plane, Engine::Color(0, 0, 0, 0.4f));
            return o.AddComponent<ShadowPlane>(isMain, true, r);
        };
        quad(true, {c.mainX, 0, 0}, {5, 0, 3});
        ShadowPlane& small = quad(false, {c.smallX + 1, 0, 0}, {1, 0, 1});
        scene.Frames(8);
        EXPECT_EQ(small.Renderer().Visible(), !c.absorbed);
    }
}

// Many quads, static and moving, scattered and moved between passes: every pass hides
// exactly the quads that touch the main one and stretches the mesh over exactly those, as
// a pass over all of them would.
TEST_F(ShadowPlaneTest, EveryPassMatchesALookAtEveryQuad) {
    ShadowPlane& main = Quad("Main", true, true, {4.6f, 0, 4.6f}, nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-30, 30), size(0.3f, 2.5f);
    std::vector<Engine::SceneObject*> carriers;
    std::vector<ShadowPlane*> smalls;
    for (int i = 0; i < 300; ++i) {
        auto& carrier = Carrier("Carrier", {place(random), 0, place(random)});
        carriers.push_back(&carrier);
        smalls.push_back(&Quad("Small", false, i % 5 != 0, {size(random), 0, size(random)}, &carrier.transform()));
    }
    world.Frames(1);
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 40; ++i)
            carriers[random() % carriers.size()]->transform().SetPosition({place(random) / 3, 0, place(random) / 3});
        world.Frames(7);
        const float ownMinX = main.MinX(), ownMaxX = main.MaxX(), ownMinZ = main.MinZ(), ownMaxZ = main.MaxZ();
        float minX = -4.6f, maxX = 4.6f, minZ = -4.6f, maxZ = 4.6f;
        for (ShadowPlane* small : smalls) {
            const bool apart = ownMinX > small->MaxX() || small->MinX() > ownMaxX || ownMinZ > small->MaxZ() ||
                               small->MinZ() > ownMaxZ;
            EXPECT_EQ(small->Renderer().Visible(), apart) << "round " << round;
            if (apart) continue;
            minX = std::min(minX, -4.6f - (ownMinX - small->MinX()));
            maxX = std::max(maxX, small->MaxX() - ownMaxX + 4.6f);
            minZ = std::min(minZ, -4.6f - (ownMinZ - small->MinZ()));
            maxZ = std::max(maxZ, small->MaxZ() - ownMaxZ + 4.6f);
        }
        ExpectBounds(main, minX, maxX, minZ, maxZ);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
