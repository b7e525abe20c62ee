#include <gtest/gtest.h>

#include "engine/MeshRenderer.h"
#include "gameplay/world/ShadowPlane.h"
#include "support/GameFixtures.h"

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

}  // namespace
