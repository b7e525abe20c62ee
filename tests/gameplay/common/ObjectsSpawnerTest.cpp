/*
 * Checks how an area is cut into cells and filled with objects. A SpawnInfo gives the area, cell
 * size, templates and weights; from it come the grid, the number of objects and each template's
 * quota, and then cells are drawn at random. Cells that touch no occupied one are used first, on
 * their exact centres, then adjacent ones with an offset. A cell's id, column then row, is what
 * ties an object to its place when it is saved, restored or respawned. The spawner's calls are
 * static and take the random source as an argument, so fixed seeds repeat the draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/ObjectsSpawner.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex::Gameplay::Spawners;
using Engine::Vector3;

// The least a spawned object needs: a component that stores the id of the cell it was given.
class Marker final : public Engine::Component, public Tessaloom::Gorvex::Gameplay::Common::ISaveObject {
public:
    const std::string& Id() const override { return id; }
    void SetId(std::string value) override { id = std::move(value); }
    std::string id;
};

class ObjectsSpawnerTest : public ::testing::Test {
protected:
    // Makes a template that creates a new object on each call. It keeps the bare name pointer, so
    // pass string literals, and the Marker is what GenerateObjects<Marker> hands back.
    SpawnPrefab Prefab(const char* name) {
        return [this, name]() -> Engine::SceneObject& {
            auto& o = scene.CreateObject(name);
            o.AddComponent<Marker>();
            return o;
        };
    }
    Engine::Scene scene{7};
    Engine::Random random{11};
};

std::vector<std::string> Ids(const std::vector<SpawnerCell>& cells) {
    std::vector<std::string> ids;
    for (const auto& c : cells) ids.push_back(c.Id());
    return ids;
}

TEST_F(ObjectsSpawnerTest, RectangleGridIsColumnMajorAroundTheCentre) {
    // Width 8 and depth 4 at cell size 2 give 4 columns of 2 rows. Centres lie half a cell inside
    // the edge, so x starts at -4 + 1 = -3.
    const auto cells = ObjectsSpawner::SetupCells(SpawnInfo(0, 2, {0, 0, 0}, 8, 4));
    EXPECT_EQ(Ids(cells), (std::vector<std::string>{"0_0", "0_1", "1_0", "1_1", "2_0", "2_1", "3_0", "3_1"}));
    const std::vector<Vector3> expected{{-3, 0, -1}, {-3, 0, 1}, {-1, 0, -1}, {-1, 0, 1},
                                        {1, 0, -1},  {1, 0, 1},  {3, 0, -1},  {3, 0, 1}};
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].Position, expected[i]) << cells[i].Id();
    // The centre shifts every cell.
    EXPECT_EQ(ObjectsSpawner::SetupCells(SpawnInfo(0, 2, {10, 1, 5}, 8, 4)).front().Position, Vector3(7, 1, 4));
}

TEST_F(ObjectsSpawnerTest, CircleKeepsCellsInsideItsRadius) {
    const auto whole = ObjectsSpawner::SetupCells(SpawnInfo(0, 2, {0, 0, 0}, 3.0f));
    // Centres lie at -2, 0 and 2, and a corner is 2.83 from the middle, within the radius of 3, so
    // all nine stay.
    EXPECT_EQ(whole.size(), 9u);
    EXPECT_EQ(whole.front().Position, Vector3(-2, 0, -2));

    // Not a whole number of cells across: offsets -1.9, 0.1, 2.1 and only the far corner drops.
    const auto cut = ObjectsSpawner::SetupCells(SpawnInfo(0, 2, {0, 0, 0}, 2.9f));
    // The far corner at (2.1, 2.1) is 2.97 away, beyond 2.9, while the opposite one at (-1.9,
    // -1.9) is only 2.69 away.
    ASSERT_EQ(cut.size(), 8u);
    EXPECT_NEAR(cut.front().Position.x, -1.9f, 1e-5f);
    EXPECT_NEAR(cut[1].Position.z, 0.1f, 1e-5f);
    for (const auto& c : cut) EXPECT_NE(c.Id(), "2_2");
    EXPECT_EQ(cut.back().Id(), "2_1");  // row indexes count the dropped cell too
}

TEST_F(ObjectsSpawnerTest, ExcludePointsRemoveTheCellsNearThem) {
    // The limit is strict: 0_1 and 1_0 lie exactly 2 from the first point and stay. The second
    // point is 1.8 from the cells at x = 1 and 1.12 from those at x = 3, so all four go.
    const auto cells = ObjectsSpawner::SetupCells(SpawnInfo(0, 2, {0, 0, 0}, 8, 4), {{-3, 0, -1}, {2.5f, 0, 0}});
    // Closer than a cell size: (-3, -1) itself, and every cell of the two right columns.
    EXPECT_EQ(Ids(cells), (std::vector<std::string>{"0_1", "1_0", "1_1"}));
}

TEST_F(ObjectsSpawnerTest, CountFromTheAreaRoundsHalvesToEven) {
    struct Case {
        SpawnInfo info;
        std::uint32_t count;
    };
    // The count is the area divided by the area of one cell. The third case comes out whole, 27 /
    // 2.25 = 12. The last would give 7 by area, but an explicit count wins.
    const Case cases[] = {
        {SpawnInfo(0, 2, {0, 0, 0}, 5, 2), 2},     // 2.5 -> 2
        {SpawnInfo(0, 2, {0, 0, 0}, 7, 2), 4},     // 3.5 -> 4
        {SpawnInfo(0, 1.5f, {0, 0, 0}, 6, 4.5f), 12},
        {SpawnInfo(0, 2, {0, 0, 0}, 3.0f), 7},     // 9 pi / 4 = 7.07
        {SpawnInfo({}, {}, 5, 2, {0, 0, 0}, 3.0f), 5},  // requested, not calculated
    };
    for (const auto& c : cases) EXPECT_EQ(ObjectsSpawner::GetObjectsCount(c.info), c.count);
}

TEST_F(ObjectsSpawnerTest, WeightsAreBroughtToTheLengthOfTheTemplates) {
    // Surplus weights are cut off, and templates without one get 0, so the two lists can be walked
    // by the same index.
    EXPECT_EQ(SpawnInfo({Prefab("a"), Prefab("b")}, {3, 1, 7}, 2, {0, 0, 0}, 4, 4).Weights,
              (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(SpawnInfo({Prefab("a"), Prefab("b"), {}}, {3}, 2, {0, 0, 0}, 4, 4).Weights,
              (std::vector<std::int32_t>{3, 0, 0}));
}

TEST_F(ObjectsSpawnerTest, EqualHalfQuotasBothRoundUp) {
    // n = 3, each quota 1.5 -> 2: four objects.
    const SpawnInfo info({Prefab("a"), Prefab("b")}, {1, 1}, 3, 2, {0, 0, 0}, 8, 8);
    const auto placed = ObjectsSpawner::GenerateObjects<Marker>(info, random);
    // Quotas are rounded one by one, so the total may exceed the requested 3.
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0]->sceneObject().Name(), "a");
    EXPECT_EQ(placed[1]->sceneObject().Name(), "a");
    EXPECT_EQ(placed[2]->sceneObject().Name(), "b");
    std::set<std::string> cells;
    for (Marker* m : placed) cells.insert(m->Id());
    // Four different ids: no cell is given out twice.
    EXPECT_EQ(cells.size(), 4u);
}

TEST_F(ObjectsSpawnerTest, EmptyEntriesLeaveCellsEmpty) {
    // 4 x 4 cells, weights 3 and 1 (empty): quotas 12 and 4.
    const SpawnInfo info({Prefab("block"), {}}, {3, 1}, 2, {0, 0, 0}, 8, 8);
    // No count is given, so all 16 cells are shared out. The empty template's quota of 4 uses up
    // its share but yields no object in the result.
    const auto placed = ObjectsSpawner::GenerateObjects<Marker>(info, random);
    EXPECT_EQ(placed.size(), 12u);
}

TEST_F(ObjectsSpawnerTest, IsolatedCellsFirstThenAdjacentOnesWithAnOffset) {
    // The centre of a 3 x 3 grid touches every other cell.
    std::vector<SpawnerCell> cells = ObjectsSpawner::SetupCells(SpawnInfo(0, 2, {0, 0, 0}, 6, 6));
    std::vector<SpawnerCell> adjacent;
    // Copied before the erase, which would otherwise leave this index naming another cell.
    const SpawnerCell centre = cells[4];
    cells.erase(cells.begin() + 4);
    // Moves the cells that touch the given one, diagonals included, from the free list to the
    // adjacent list.
    ObjectsSpawner::MoveCell(cells, adjacent, centre);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(adjacent.size(), 8u);
    for (int i = 0; i < 2; ++i) {
        Vector3 position;
        SpawnerCell cell;
        // With no isolated cell left, the draw falls back to the adjacent list and shifts the
        // position by up to 0.5 on x and z, never in height.
        ASSERT_TRUE(ObjectsSpawner::GetRandomPosition(cells, adjacent, 0.5f, random, position, cell));
        EXPECT_LE(std::abs(position.x - cell.Position.x), 0.5f);
        EXPECT_LE(std::abs(position.z - cell.Position.z), 0.5f);
        EXPECT_EQ(position.y, cell.Position.y);
    }
    // Each draw takes its cell out of the list: 8 - 2 = 6.
    EXPECT_EQ(adjacent.size(), 6u);

    // Whatever is drawn first, objects on exact cell centres never touch each other.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Engine::Random r(seed);
        const auto placed =
            ObjectsSpawner::GenerateObjects<Marker>(SpawnInfo({Prefab("m")}, {1}, 3, 2, {0, 0, 0}, 6, 6), r);
        ASSERT_EQ(placed.size(), 3u);
        std::vector<Vector3> exact;
        for (Marker* m : placed) {
            const Vector3 p = m->transform().Position();
            // Centres in this grid are multiples of 2, so a position with no remainder on both
            // axes was placed without an offset.
            if (std::fmod(std::abs(p.x), 2.0f) == 0 && std::fmod(std::abs(p.z), 2.0f) == 0) exact.push_back(p);
        }
        // The first object always finds an isolated cell, so at least one lies on an exact centre.
        ASSERT_FALSE(exact.empty());
        // Neighbouring cells, diagonal ones too, differ by exactly 2 on their larger axis, so more
        // than 2 means that a whole cell lies between.
        for (std::size_t a = 0; a < exact.size(); ++a)
            for (std::size_t b = a + 1; b < exact.size(); ++b)
                EXPECT_GT(std::max(std::abs(exact[a].x - exact[b].x), std::abs(exact[a].z - exact[b].z)), 2.0f);
    }
}

TEST_F(ObjectsSpawnerTest, NoCellsPlacesNothingAndLogsNothing) {
    Engine::Log::Capture log;
    const SpawnInfo info({Prefab("m")}, {1}, 3, 2, {0, 0, 0}, 0.5f);  // radius below half a cell
    // The requested count of 3 is dropped quietly when the grid is empty; only a direct draw from
    // two empty lists, below, reports an error.
    EXPECT_TRUE(ObjectsSpawner::GenerateObjects<Marker>(info, random).empty());
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0);

    std::vector<SpawnerCell> none, alsoNone;
    Vector3 position;
    SpawnerCell cell;
    EXPECT_FALSE(ObjectsSpawner::GetRandomPosition(none, alsoNone, 0.5f, random, position, cell));
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Has not enough cells for placing object"));
    EXPECT_EQ(position, kNoCellPosition);
}

TEST_F(ObjectsSpawnerTest, SavedObjectsReturnToTheirCells) {
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    auto& lost = scene.CreateObject("lost");
    const Engine::Quaternion turned = Engine::Euler(0, 33, 0);
    lost.transform().SetLocalRotation(turned);
    const SpawnInfo info(0, 2, {0, 0, 0}, 8, 4);
    // Two objects may share a saved cell. Both return to around its centre at (3, 1), and neither
    // is turned away.
    ObjectsSpawner::PutInSavedPositions(info, {{"3_1", &a}, {"3_1", &b}, {"7_7", &lost}}, random);
    for (auto* o : {&a, &b}) {
        EXPECT_NEAR(o->transform().Position().x, 3, 0.5f);
        EXPECT_NEAR(o->transform().Position().z, 1, 0.5f);
    }
    // A cell the grid lacks: near the world origin, rotation kept.
    EXPECT_LE(std::abs(lost.transform().Position().x), 0.5f);
    EXPECT_LE(std::abs(lost.transform().Position().z), 0.5f);
    EXPECT_EQ(lost.transform().LocalRotation(), turned);
}

TEST_F(ObjectsSpawnerTest, RespawnTakesAFreeCellOrNone) {
    auto& o = scene.CreateObject("o");
    Marker& marker = o.AddComponent<Marker>();
    const SpawnInfo info(0, 2, {0, 0, 0}, 4, 2);  // cells 0_0 and 1_0
    // Ids in the taken list that the grid doesn't have, such as 9_9, are ignored. The only free
    // cell is 1_0, centred on x = 1.
    ASSERT_TRUE(ObjectsSpawner::PutInAvailableRandomPosition(marker, o.transform(), info, {"0_0", "9_9"}, random));
    EXPECT_EQ(marker.Id(), "1_0");
    EXPECT_NEAR(o.transform().Position().x, 1, 0.5f);

    marker.SetId("kept");
    o.transform().SetPosition({5, 5, 5});
    // With every cell taken the call returns false and changes neither the id nor the position, so
    // the object stays where it was.
    EXPECT_FALSE(ObjectsSpawner::PutInAvailableRandomPosition(marker, o.transform(), info, {"0_0", "1_0"}, random));
    EXPECT_EQ(marker.Id(), "kept");
    EXPECT_EQ(o.transform().Position(), Vector3(5, 5, 5));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
