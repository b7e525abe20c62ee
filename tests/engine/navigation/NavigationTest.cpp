/*
 * Checks that agents walk a navigation mesh correctly and that the meshes themselves are built,
 * searched and stored correctly. The agent tests share a fixture that builds a floor with a box on
 * it, hands the mesh to the scene's crowd service and then adds one agent. Each test gives that
 * agent orders, runs scene frames of fixed length and reads the result from the object's
 * transform. The mesh tests need no scene: they build from a triangle source and compare sampled
 * points, paths, bounds and cache bytes. Distances to a goal are measured on the ground plane,
 * without height.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationCrowd.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "support/CaseName.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::NavMesh;
using Engine::NavMeshAgent;
using Engine::Scene;
using Engine::Vector3;

// Seconds per frame. Frame counts below convert through it: 60 frames are one second and 900
// frames are fifteen.
constexpr double kStep = 1.0 / 60.0;

// A 20 x 20 floor with a 4 x 4 box standing in its middle.
std::shared_ptr<NavMesh> FloorWithBox() {
    Engine::NavMeshSource source;
    source.AddRectangle({0, 0}, {20, 20});
    // Centre, size and turn in degrees. The box covers 8 to 12 in x and z and stands from y = 0 to
    // y = 2, and InsideBox repeats these numbers, so the two must change together.
    source.AddObstacle({{10, 1, 10}, {4, 2, 4}, 0});
    return NavMesh::Build(source);
}

// Tests a point against the unturned box at any height. The comparison is strict, so a point
// exactly on a face, such as x = 12, counts as outside. The agent's radius plays no part here.
bool InsideBox(const Vector3& p) { return std::fabs(p.x - 10) < 2 && std::fabs(p.z - 10) < 2; }

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Navigation : public ::testing::Test {
protected:
    // The mesh and the start position are in place before the agent is added, and tests rely on
    // the agent being on the mesh straight away, before any frame has run.
    void SetUp() override {
        mesh = FloorWithBox();
        scene.Service<Engine::NavigationCrowd>().SetMesh(mesh);
        walker = &scene.CreateObject("walker");
        walker->transform().SetPosition({3, 0, 10});
        agent = &walker->AddComponent<NavMeshAgent>();
    }
    Vector3 At() const { return walker->transform().Position(); }
    // Runs frames until the agent comes within `near` of the point or time runs out.
    void WalkTo(const Vector3& point, float near = 0.1f, int frames = 900) {
        // Running out of frames is not a failure here, so callers check the distance themselves
        // afterwards. A failed ASSERT leaves this helper but not the test that called it.
        for (int i = 0; i < frames && Flat(At(), point) > near; ++i) {
            scene.Frame(kStep);
            ASSERT_FALSE(InsideBox(At())) << "passed through the box at frame " << i;
        }
    }

    Scene scene;
    std::shared_ptr<NavMesh> mesh;
    Engine::SceneObject* walker = nullptr;
    NavMeshAgent* agent = nullptr;
};

// Start and goal both lie on z = 10, so the straight line between them runs through the middle of
// the box and the agent has to choose a side.
TEST_F(Navigation, AgentWalksAroundTheBoxToItsDestination) {
    ASSERT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({17, 0, 10}));
    float widest = 0;
    for (int i = 0; i < 900 && Flat(At(), {17, 0, 10}) > 0.1f; ++i) {
        scene.Frame(kStep);
        ASSERT_FALSE(InsideBox(At())) << "passed through the box at frame " << i;
        // Measures the sideways distance only while the agent is level with the box's middle, x
        // from 9.5 to 10.5. The box reaches 2 to each side, so the agent's centre must pass at
        // least 2 plus its radius away, less 0.1 of tolerance.
        if (std::fabs(At().x - 10) < 0.5f) widest = std::max(widest, std::fabs(At().z - 10));
    }
    EXPECT_LT(Flat(At(), {17, 0, 10}), 0.1f);
    EXPECT_GE(widest, 2.0f + mesh->Settings().agentRadius - 0.1f) << "kept its radius from the box";
    EXPECT_NEAR(At().y, 0, 0.05f);
}

// The whole way is about 15.7 long, so one second of walking leaves plenty to go. After the
// release no new destination is given: the agent must have kept the old one while it was stopped.
TEST_F(Navigation, AgentStopsWhenToldAndGoesOnWhenReleased) {
    agent->SetDestination({17, 0, 3});
    for (int i = 0; i < 60; ++i) scene.Frame(kStep);
    agent->SetIsStopped(true);
    for (int i = 0; i < 60; ++i) scene.Frame(kStep);  // slows down at its acceleration
    const Vector3 halted = At();
    for (int i = 0; i < 120; ++i) scene.Frame(kStep);
    // Two further seconds with almost no drift show that it has really halted and is not just
    // slowing down.
    EXPECT_LT(Flat(At(), halted), 0.01f);
    EXPECT_LT(glm::length(agent->Velocity()), 0.01f);
    EXPECT_GT(Flat(At(), {17, 0, 3}), 3.0f) << "stopped well short of the destination";

    agent->SetIsStopped(false);
    WalkTo({17, 0, 3});
    EXPECT_LT(Flat(At(), {17, 0, 3}), 0.1f);
}

TEST_F(Navigation, AgentTurnsTowardsWhereItWalksAtItsAngularSpeed) {
    agent->SetAngularSpeed(90);
    // The walker starts unrotated, so the angle of its rotation is exactly how far it has turned.
    // Two frames at 90 degrees a second allow 90 * 2 / 60 = 3 degrees.
    agent->SetDestination({3, 0, 1});  // behind its right shoulder: facing +z, walking -z
    scene.Frame(kStep);
    scene.Frame(kStep);
    const float turned = glm::degrees(glm::angle(walker->transform().Rotation()));
    EXPECT_LE(turned, 90 * 2 * kStep + 0.01);
    EXPECT_GT(turned, 0);
    // Four seconds, while the half turn takes two at this speed. A dot product above 0.95 means
    // facing within about 18 degrees of -z.
    for (int i = 0; i < 240; ++i) scene.Frame(kStep);
    EXPECT_GT(glm::dot(walker->transform().Forward(), Vector3(0, 0, -1)), 0.95f);
}

// The upper bound is the stopping distance itself. The lower bound catches an agent that ignores
// the setting or coasts on towards the goal.
TEST_F(Navigation, StoppingDistanceHaltsShortOfTheDestination) {
    agent->SetStoppingDistance(2);
    agent->SetDestination({17, 0, 3});
    for (int i = 0; i < 600; ++i) scene.Frame(kStep);
    const float left = Flat(At(), {17, 0, 3});
    EXPECT_LE(left, 2.0f);
    EXPECT_GT(left, 1.0f);
}

struct OffMeshCase {
    const char* name;
    Vector3 asked;
    Vector3 expected;  // where the agent ends, near the edge kept a radius (rounded to whole cells) away
    friend void PrintTo(const OffMeshCase& c, std::ostream* out) {
        *out << c.name << " (asked " << ::testing::PrintToString(c.asked) << ", expected "
             << ::testing::PrintToString(c.expected) << ")";
    }
};

// The fixture is already a Test, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second Test base.
class NavigationOffMesh : public Navigation, public ::testing::WithParamInterface<OffMeshCase> {};

TEST_P(NavigationOffMesh, DestinationOffTheMeshGoesToTheNearestPointOnIt) {
    const OffMeshCase& c = GetParam();
    ASSERT_TRUE(agent->SetDestination(c.asked));
    // Read before any frame runs: the destination is moved onto the mesh by SetDestination itself,
    // not later while walking. The tolerance of 0.25 leaves room for rounding to cells.
    EXPECT_LT(Flat(agent->Destination(), c.expected), 0.25f) << "destination moved onto the mesh";
    WalkTo(agent->Destination());
    EXPECT_LT(Flat(At(), agent->Destination()), 0.1f);
}

// The expected points lie 0.6 inside the floor's edge (20 - 0.6 = 19.4) or outside the box's face
// (12 + 0.6 = 12.6). The point in the obstacle is 1 from the face at x = 12 but 1.5 from the one
// at z = 12, so it leaves through the nearer one. The two cases off in height keep their x and z.
INSTANTIATE_TEST_SUITE_P(
    Navigation, NavigationOffMesh,
    ::testing::Values(OffMeshCase{"BeyondTheEdge", {40, 0, 6}, {19.4f, 0, 6}},
                      OffMeshCase{"BelowTheFloor", {5, -3, 5}, {5, 0, 5}},
                      OffMeshCase{"HighAboveTheFloor", {5, 30, 5}, {5, 0, 5}},
                      OffMeshCase{"InsideTheObstacle", {11, 0, 10.5f}, {12.6f, 0, 10.5f}}),
    TestSupport::CaseName());

// The refused destination must leave no trace either, which is why HasPath is checked after
// switching on again. The position while disabled is compared exactly, since nothing may write to
// the transform then.
TEST_F(Navigation, DisabledAgentLetsItsObjectBeMovedDirectly) {
    agent->SetDestination({17, 0, 3});
    scene.Frame(kStep);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({3, 0, 17})) << "an agent that is off takes no destination";
    walker->transform().SetPosition({15, 0, 3});
    for (int i = 0; i < 30; ++i) scene.Frame(kStep);
    EXPECT_EQ(At(), Vector3(15, 0, 3)) << "the crowd leaves it alone";

    agent->SetEnabled(true);
    EXPECT_FALSE(agent->HasPath()) << "switching off forgot the old path";
    for (int i = 0; i < 30; ++i) scene.Frame(kStep);
    EXPECT_LT(Flat(At(), {15, 0, 3}), 0.01f) << "no destination: it stands where it was put";
    agent->SetDestination({15, 0, 17});
    WalkTo({15, 0, 17});
    EXPECT_LT(Flat(At(), {15, 0, 17}), 0.1f);
}

TEST_F(Navigation, MovingAnEnabledAgentsObjectMakesItJump) {
    agent->SetDestination({17, 0, 17});
    scene.Frame(kStep);
    // Sets the transform while the crowd is steering the agent. The crowd must take this as the
    // new place instead of writing its own position back; the 0.2 allows for the step walked in
    // the same frame.
    walker->transform().SetPosition({3, 0, 17});
    scene.Frame(kStep);
    EXPECT_LT(Flat(At(), {3, 0, 17}), 0.2f);
    WalkTo({17, 0, 17});
    EXPECT_LT(Flat(At(), {17, 0, 17}), 0.1f) << "kept its destination";
}

// Agents move before the overlap world looks at the frame: a trigger notices an
// agent in the very frame it walks in.
TEST_F(Navigation, TriggersSeeAgentsWhereTheyEndTheFrame) {
    // Remembers the number of the frame in which the overlap was reported; -1 means not yet.
    struct Enter : Engine::Component {
        int frame = -1;
        void OnTriggerEnter(Engine::Collider&) override { frame = scene().GetTime().FrameCount(); }
    };
    auto& zone = scene.CreateObject("zone");
    zone.transform().SetPosition({3, 0, 4});
    zone.AddComponent<Engine::SphereCollider>().SetIsTrigger(true);
    zone.GetComponent<Engine::SphereCollider>()->SetRadius(1);
    auto& enter = zone.AddComponent<Enter>();
    walker->AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
    // A trigger notices another collider only if one of the two has a body, so without this the
    // zone would stay silent.
    walker->AddComponent<Engine::RigidBody>().SetIsKinematic(true);

    agent->SetDestination({3, 0, 1});
    int firstInside = -1;
    for (int i = 0; i < 300 && firstInside < 0; ++i) {
        scene.Frame(kStep);
        // The zone's radius of 1 plus the walker's 0.5. The walker comes down from z = 10 and
        // first meets the zone at about z = 5.5. Were overlaps tested before agents move, the
        // callback would come one frame later than this.
        if (Flat(At(), {3, 0, 4}) <= 1.5f) firstInside = scene.GetTime().FrameCount();
    }
    ASSERT_GE(firstInside, 0);
    EXPECT_EQ(enter.frame, firstInside);
}

class NavigationCrossing : public Navigation, public ::testing::WithParamInterface<bool> {};

// The agents start 2 apart and swap sides on the way, so their paths must cross. All 900 frames
// are run without an early exit, so the closest approach covers the whole walk, and they must keep
// apart even with avoidance off.
TEST_P(NavigationCrossing, AgentsCrossingPathsKeepApartAndArrive) {
    auto& other = scene.CreateObject("other");
    other.transform().SetPosition({3, 0, 12});
    auto& second = other.AddComponent<NavMeshAgent>();
    agent->SetObstacleAvoidance(GetParam());
    second.SetObstacleAvoidance(GetParam());
    agent->SetDestination({17, 0, 12});
    second.SetDestination({17, 0, 10});
    // Larger than any distance on the floor, whose diagonal is about 28.3, so the first frame
    // replaces it.
    float closest = 100;
    for (int i = 0; i < 900; ++i) {
        scene.Frame(kStep);
        closest = std::min(closest, Flat(At(), other.transform().Position()));
        ASSERT_FALSE(InsideBox(other.transform().Position()));
    }
    EXPECT_EQ(scene.Service<Engine::NavigationCrowd>().AgentCount(), 2);
    EXPECT_GT(closest, 0.8f) << "two radii of 0.5 barely touch while crossing";
    EXPECT_LT(Flat(At(), {17, 0, 12}), 0.1f);
    EXPECT_LT(Flat(other.transform().Position(), {17, 0, 10}), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationCrossing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAvoidance" : "WithoutAvoidance"; });

// Both ends are on the mesh, so they come back as the first and last corner. Three corners are the
// fewest that make a bend.
TEST(NavigationMesh, PathBendsAroundTheObstacle) {
    auto mesh = FloorWithBox();
    auto corners = mesh->FindPath({3, 0, 10}, {17, 0, 10});
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the box";
    EXPECT_LT(Flat(corners.front(), {3, 0, 10}), 0.01f);
    EXPECT_LT(Flat(corners.back(), {17, 0, 10}), 0.01f);
    for (const Vector3& c : corners) EXPECT_FALSE(InsideBox(c));
    // A search of 1 around the centre reaches from 9 to 11, still within the box, so there is
    // nothing to find.
    EXPECT_FALSE(mesh->SamplePosition({10, 0, 10}, 1.0f).has_value()) << "inside the box is off the mesh";
    EXPECT_TRUE(mesh->SamplePosition({5, 0.5f, 5}, 1.0f).has_value());
}

TEST(NavigationMesh, AnySoupWindingAndTurnedObstaclesWork) {
    Engine::NavMeshSource source;
    // Two triangles wound opposite ways, and a box turned 45 degrees.
    source.AddTriangle({0, 0, 0}, {0, 0, 20}, {20, 0, 20});
    // Its normal points down while the first triangle's points up. The samples at (3, 17) and (17,
    // 3) fall on one triangle each, so losing either would show.
    source.AddTriangle({0, 0, 0}, {20, 0, 0}, {20, 0, 20});
    source.AddObstacle({{10, 1, 10}, {4, 2, 4}, 45});
    auto mesh = NavMesh::Build(source);
    EXPECT_TRUE(mesh->SamplePosition({3, 0, 17}, 0.5f).has_value());
    EXPECT_TRUE(mesh->SamplePosition({17, 0, 3}, 0.5f).has_value());
    // Turned by 45 degrees, the box reaches 2 * 1.414 = 2.83 from its centre along z, so this
    // point at 2.5 is inside it. The point at (12.2, 12.2) is 3.11 out along the diagonal, where
    // the face is now only 2 away.
    EXPECT_FALSE(mesh->SamplePosition({10, 0, 12.5f}, 0.2f).has_value()) << "the turned box's corner";
    EXPECT_TRUE(mesh->SamplePosition({12.2f, 0, 12.2f}, 0.2f).has_value()) << "beside its face, where the unturned box stood";
}

// Flat open ground is built without voxels: the same ground must be walkable and the same
// paths found as through the voxels.
struct FlatCase {
    const char* name;
    // The y of these corners is the world's z.
    Engine::Vector2 min, max;
    float cellSize;
    float height;
    friend void PrintTo(const FlatCase& c, std::ostream* out) {
        *out << c.name << " (" << ::testing::PrintToString(c.min) << " to " << ::testing::PrintToString(c.max)
             << ", cells " << c.cellSize << ", height " << c.height << ")";
    }
};

class NavigationFlat : public ::testing::TestWithParam<FlatCase> {};

// Gives 0 for a path of one corner or none. Counting from 1 keeps i - 1 from wrapping round.
float PathLength(const std::vector<Vector3>& corners) {
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    return length;
}

TEST_P(NavigationFlat, KeepsTheGroundAndThePathsOfTheVoxelBuild) {
    const FlatCase& c = GetParam();
    Engine::NavMeshSource source;
    source.AddRectangle(c.min, c.max, c.height);
    Engine::NavMeshBuildSettings settings;
    settings.cellSize = c.cellSize;
    const auto flat = NavMesh::Build(source, settings), voxels = NavMesh::BuildByVoxels(source, settings);
    // A single polygon shows that the ground was taken whole and not cut up.
    EXPECT_EQ(flat->PolygonCount(), 1);
    EXPECT_LT(glm::length(flat->BoundsMin() - voxels->BoundsMin()), 1e-4f);
    EXPECT_LT(glm::length(flat->BoundsMax() - voxels->BoundsMax()), 1e-4f);
    // Walkable on one exactly where on the other, at the same height; a point off the
    // ground comes to the same place.
    std::vector<Vector3> points;
    // Samples from 1 outside the ground on every side. The step of 0.13 does not divide the cell
    // sizes, so points fall at varying places within the cells.
    for (float x = c.min.x - 1; x <= c.max.x + 1; x += 0.13f)
        for (float z = c.min.y - 1; z <= c.max.y + 1; z += 0.13f) points.emplace_back(x, c.height, z);
    int walkable = 0;
    for (const Vector3& p : points) {
        // The tiny search distance makes this a test of the point itself and not of its
        // surroundings.
        const auto a = flat->SamplePosition(p, 0.01f), b = voxels->SamplePosition(p, 0.01f);
        ASSERT_EQ(a.has_value(), b.has_value()) << "(" << p.x << ", " << p.z << ") walkable on only one";
        if (!a) continue;
        ++walkable;
        ASSERT_EQ(a->y, b->y) << "(" << p.x << ", " << p.z << ")";
    }
    // Without this, two meshes that both found nothing would pass the loop above.
    EXPECT_GT(walkable, 0);
    // Pairs every 97th point with its mirror from the end of the list, off-ground points included.
    // The 20 x 20 ground has 170 x 170 = 28900 points and so gives 298 paths. Comparing lengths
    // lets one path have extra corners on a straight run.
    for (std::size_t i = 0; i < points.size(); i += 97) {
        const Vector3& from = points[i];
        const Vector3& to = points[points.size() - 1 - i];
        const auto a = flat->FindPath(from, to), b = voxels->FindPath(from, to);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        EXPECT_LT(glm::length(a.front() - b.front()), 1e-3f) << "from (" << from.x << ", " << from.z << ")";
        EXPECT_LT(glm::length(a.back() - b.back()), 1e-3f) << "to (" << to.x << ", " << to.z << ")";
        EXPECT_NEAR(PathLength(a), PathLength(b), 1e-3f) << "from (" << from.x << ", " << from.z << ") to (" << to.x
                                                         << ", " << to.z << ")";
    }
}

// The smallest ground is 3.2 / 0.2 = 16 cells a side, one more than the size refused in the next
// test. The uneven one is 20.08 / 0.2 = 100.4 cells wide, so its edge falls inside a cell.
INSTANTIATE_TEST_SUITE_P(NavigationMesh, NavigationFlat,
                         ::testing::Values(FlatCase{"Ground", {0, 0}, {20, 20}, 0.2f, 0},
                                           FlatCase{"TheLevelsGroundAndCells", {-50, -50}, {50, 50}, 0.4f, 0},
                                           FlatCase{"NotAWholeNumberOfCells", {0.05f, -3}, {20.13f, 17.3f}, 0.2f, 0},
                                           FlatCase{"Raised", {-4, 2}, {9, 11}, 0.2f, 3.5f},
                                           FlatCase{"JustLargeEnoughToKeep", {0, 0}, {3.2f, 3.2f}, 0.2f, 0}),
                         TestSupport::CaseName());

TEST(NavigationMesh, GroundTooSmallForAnAgentIsRefusedLikeTheVoxelBuildRefusesIt) {
    Engine::NavMeshSource source;
    source.AddRectangle({0, 0}, {3.0f, 3.0f});  // 15 cells a side: 7 walkable, under the 8 a region needs
    EXPECT_THROW(NavMesh::BuildByVoxels(source), Engine::ArgumentException);
    EXPECT_THROW(NavMesh::Build(source), Engine::ArgumentException);
}

// A mesh kept as bytes comes back as the same mesh, and only for the source it was built from.
TEST(NavigationMesh, ACacheGivesTheSameMeshForItsOwnSourceAlone) {
    Engine::NavMeshSource source;
    source.AddRectangle({0, 0}, {20, 20});
    source.AddObstacle({{10, 1, 10}, {4, 2, 4}, 30});
    const auto built = NavMesh::Build(source);
    const std::vector<std::uint8_t> cache = built->Cache();
    EXPECT_EQ(built->SourceKey(), NavMesh::Key(source, built->Settings()));

    const auto back = NavMesh::FromCache(cache, built->SourceKey(), built->Settings());
    ASSERT_NE(back, nullptr);
    // Storing the restored mesh again must give the same bytes, so nothing is lost on the way
    // through.
    EXPECT_EQ(back->Cache(), cache);
    EXPECT_EQ(back->PolygonCount(), built->PolygonCount());
    EXPECT_EQ(back->BoundsMin(), built->BoundsMin());
    EXPECT_EQ(back->BoundsMax(), built->BoundsMax());
    EXPECT_EQ(back->FindPath({3, 0, 10}, {17, 0, 10}), built->FindPath({3, 0, 10}, {17, 0, 10}));

    Engine::NavMeshSource moved = source;
    // Works on a copy of the source. Half a unit on one obstacle must already change the key, and
    // the stale cache is then answered with null, not with a mesh for the wrong place.
    moved.obstacles[0].center.x = 10.5f;
    EXPECT_NE(NavMesh::Key(moved, built->Settings()), built->SourceKey());
    EXPECT_EQ(NavMesh::FromCache(cache, NavMesh::Key(moved, built->Settings()), built->Settings()), nullptr)
        << "another source's";
    std::vector<std::uint8_t> damaged = cache;
    // Flips a single bit and leaves the length as it was, so a check of the size alone would not
    // notice.
    damaged[damaged.size() / 2] ^= 0x40;
    EXPECT_EQ(NavMesh::FromCache(damaged, built->SourceKey(), built->Settings()), nullptr) << "damaged";
    const std::vector<std::uint8_t> cut(cache.begin(), cache.end() - 8);
    EXPECT_EQ(NavMesh::FromCache(cut, built->SourceKey(), built->Settings()), nullptr) << "cut short";
    EXPECT_EQ(NavMesh::FromCache({}, built->SourceKey(), built->Settings()), nullptr) << "empty";
}

TEST(NavigationMesh, BuildRefusesSourcesWithoutGround) {
    EXPECT_THROW(NavMesh::Build({}), Engine::ArgumentException);
    Engine::NavMeshSource wall;
    // The triangle stands upright in the plane z = 0, so there is geometry but nothing to walk on.
    wall.AddTriangle({0, 0, 0}, {0, 5, 0}, {5, 0, 0});
    EXPECT_THROW(NavMesh::Build(wall), Engine::ArgumentException);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
