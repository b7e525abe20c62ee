/*
 * Turns a rectangular or circular zone into a list of cells and draws positions from it. A filling
 * works with two lists: drawing a cell from the first shifts its neighbours to the second, which
 * is drawn from once the first is empty, so objects spread out before they crowd. A cell's column
 * and row form its id, and skipped cells still use up a number, so the same zone and cell size
 * give the same ids later. Restoring and respawning rebuild the grid and match by these ids.
 */
#include "gameplay/common/ObjectsSpawner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

namespace {
// Halves to even under the default rounding mode.
std::uint32_t RoundToCount(float value) {
    const float rounded = std::nearbyint(value);
    // Zero, negative and NaN input gives 0, because a float below the unsigned range must not be
    // converted.
    return rounded > 0 ? static_cast<std::uint32_t>(rounded) : 0u;
}
}  // namespace

SpawnInfo::SpawnInfo(std::vector<SpawnPrefab> prefabs, std::vector<std::int32_t> weights, std::uint32_t count,
                     float cellSize, Engine::Vector3 center, float sizeX, float sizeY)
    : Prefabs(std::move(prefabs)), Weights(std::move(weights)), Count(count), CellSize(cellSize), Center(center),
      SizeX(sizeX), SizeY(sizeY) {
    FitWeights();
}

SpawnInfo::SpawnInfo(std::vector<SpawnPrefab> prefabs, std::vector<std::int32_t> weights, std::uint32_t count,
                     float cellSize, Engine::Vector3 center, float radius)
    : Prefabs(std::move(prefabs)), Weights(std::move(weights)), Count(count), CellSize(cellSize), Center(center),
      Radius(radius), IsCircle(true) {
    FitWeights();
}

SpawnInfo::SpawnInfo(std::uint32_t count, float cellSize, Engine::Vector3 center, float sizeX, float sizeY)
    : Count(count), CellSize(cellSize), Center(center), SizeX(sizeX), SizeY(sizeY), CalculateCount(true) {}

SpawnInfo::SpawnInfo(std::uint32_t count, float cellSize, Engine::Vector3 center, float radius)
    : Count(count), CellSize(cellSize), Center(center), Radius(radius), IsCircle(true), CalculateCount(true) {}

SpawnInfo::SpawnInfo(std::vector<SpawnPrefab> prefabs, std::vector<std::int32_t> weights, float cellSize,
                     Engine::Vector3 center, float sizeX, float sizeY)
    : Prefabs(std::move(prefabs)), Weights(std::move(weights)), CellSize(cellSize), Center(center), SizeX(sizeX),
      SizeY(sizeY), CalculateCount(true) {
    FitWeights();
}

// GenerateObjects reads the quotas by template index and Quotas makes one per weight, so both
// lists need the same length. With three templates, weights 5, 2 become 5, 2, 0.
void SpawnInfo::FitWeights() { Weights.resize(Prefabs.size(), 0); }

std::vector<SpawnerCell> ObjectsSpawner::SetupCells(const SpawnInfo& info,
                                                    const std::vector<Engine::Vector3>& excludePoints) {
    std::vector<SpawnerCell> cells;
    const float halfWidth = info.IsCircle ? info.Radius : info.SizeX / 2;
    const float halfDepth = info.IsCircle ? info.Radius : info.SizeY / 2;
    // A zero step would keep the loops below from ending; the negated test turns NaN away too.
    if (!(info.CellSize > 0)) return cells;
    // Offsets accumulate in single precision step by step, as the grid was authored with.
    std::int32_t column = 0;
    // Centres start half a cell inside the near edge and must lie before the far one. Width 10
    // with cell 2 gives -4, -2, 0, 2, 4; width 9 gives -3.5, -1.5, 0.5, 2.5, as 4.5 is not below
    // 4.5.
    for (float x = info.CellSize * 0.5f - halfWidth; x < halfWidth; x += info.CellSize, ++column) {
        std::int32_t row = 0;
        for (float z = info.CellSize * 0.5f - halfDepth; z < halfDepth; z += info.CellSize, ++row) {
            const Engine::Vector3 p = info.Center + Engine::Vector3(x, 0, z);
            // Skipping still advances the row through the loop header, so ids do not shift when
            // cells are left out.
            if (info.IsCircle && glm::distance(p, info.Center) >= info.Radius) continue;
            const bool excluded = std::any_of(excludePoints.begin(), excludePoints.end(), [&](const Engine::Vector3& e) {
                return glm::distance(e, p) < info.CellSize;
            });
            if (excluded) continue;
            cells.push_back({column, row, p});
        }
    }
    return cells;
}

std::uint32_t ObjectsSpawner::GetObjectsCount(const SpawnInfo& spawnInfo) {
    if (!spawnInfo.CalculateCount) return spawnInfo.Count;
    const float cellArea = spawnInfo.CellSize * spawnInfo.CellSize;
    // The area sets the count, not the grid: radius 5 with cell 2 gives 78.5 / 4, rounded to 20,
    // while the grid holds 21 cells.
    if (spawnInfo.IsCircle) return RoundToCount(spawnInfo.Radius * spawnInfo.Radius * 3.14159274f / cellArea);
    return RoundToCount(spawnInfo.SizeX * spawnInfo.SizeY / cellArea);
}

Engine::Vector3 ObjectsSpawner::RandomizePosition(const Engine::Vector3& pos, float positionVariations,
                                                  Engine::Random& random) {
    const float r1 = random.Range(-positionVariations, positionVariations);
    const float r2 = random.Range(-positionVariations, positionVariations);
    return {pos.x + r1, pos.y, pos.z + r2};
}

void ObjectsSpawner::SetRandomRotation(Engine::Transform& transform, Engine::Random& random) {
    transform.SetLocalRotation(Engine::Euler(0, random.Range(0.0f, 360.0f), 0));
}

// The list must not be empty. The cell is copied before the erase, and the remaining cells keep
// their order.
SpawnerCell ObjectsSpawner::GetCell(std::vector<SpawnerCell>& cells, Engine::Random& random) {
    const int index = random.Range(0, static_cast<int>(cells.size()));
    SpawnerCell cell = cells[static_cast<std::size_t>(index)];
    cells.erase(cells.begin() + index);
    return cell;
}

void ObjectsSpawner::MoveCell(std::vector<SpawnerCell>& cells, std::vector<SpawnerCell>& adjacentCells,
                              const SpawnerCell& taken) {
    // Diagonals count as neighbours, so up to 8 cells move. The taken cell would match this test
    // as well and has to be out of the list already, or it would be offered again; GetCell sees to
    // that.
    auto neighbour = [&](const SpawnerCell& c) { return std::abs(c.X - taken.X) <= 1 && std::abs(c.Y - taken.Y) <= 1; };
    // Copied before the removal, since remove_if leaves unspecified values behind the kept cells.
    for (const SpawnerCell& c : cells)
        if (neighbour(c)) adjacentCells.push_back(c);
    cells.erase(std::remove_if(cells.begin(), cells.end(), neighbour), cells.end());
}

bool ObjectsSpawner::GetRandomPosition(std::vector<SpawnerCell>& cells, std::vector<SpawnerCell>& adjacentCells,
                                       float positionVariations, Engine::Random& random, Engine::Vector3& position,
                                       SpawnerCell& cell) {
    if (!cells.empty()) {
        cell = GetCell(cells, random);
        MoveCell(cells, adjacentCells, cell);
        position = cell.Position;
        return true;
    }
    // No neighbours need moving here: the first list is empty and nothing refills it. With a
    // variation of a quarter cell, two adjacent centres stay at least half a cell apart.
    if (!adjacentCells.empty()) {
        cell = GetCell(adjacentCells, random);
        position = RandomizePosition(cell.Position, positionVariations, random);
        return true;
    }
    Engine::Log::Error("Has not enough cells for placing object");
    position = kNoCellPosition;
    return false;
}

std::vector<std::uint32_t> ObjectsSpawner::Quotas(const SpawnInfo& spawnInfo) {
    const std::uint32_t n = GetObjectsCount(spawnInfo);
    float total = 0;
    for (std::int32_t w : spawnInfo.Weights) total += static_cast<float>(w);
    std::vector<std::uint32_t> quotas;
    quotas.reserve(spawnInfo.Weights.size());
    // Each share is rounded by itself. Count 7 with weights 1, 1 gives 3.5 each, so 4 + 4 = 8;
    // count 5 gives 2.5 each, so 2 + 2 = 4. A total of 0 skips the division and gives no turns.
    for (std::int32_t w : spawnInfo.Weights)
        quotas.push_back(total > 0 ? RoundToCount(static_cast<float>(n) * (static_cast<float>(w) / total)) : 0u);
    // Rounding can leave the sum above the count; it is not cut, so the filling may ask
    // for one turn more than there are shares (those turns find no cell or fill adjacent ones).
    return quotas;
}

void ObjectsSpawner::Place(Engine::SceneObject& object, const Engine::Vector3& position, Engine::Random& random) {
    object.transform().SetPosition(position);
    SetRandomRotation(object.transform(), random);
}

void ObjectsSpawner::MissingComponent(Engine::SceneObject& object, const char* typeName) {
    object.scene().Destroy(object);
    throw Engine::ArgumentException("The spawned object " + object.Name() + " has no " + typeName + " component");
}

void ObjectsSpawner::PutInSavedPositions(const SpawnInfo& spawnInfo,
                                         const std::vector<std::pair<std::string, Engine::SceneObject*>>& blocks,
                                         Engine::Random& random) {
    // Built without exclude points, so a saved id is found even in a cell that exclude points
    // would drop from a filling.
    const std::vector<SpawnerCell> cells = SetupCells(spawnInfo);
    const float v = GetPositionVariations(spawnInfo.CellSize);
    for (const auto& entry : blocks) {
        // Named copies rather than a structured binding: clang 14 cannot capture bindings.
        const std::string& id = entry.first;
        Engine::SceneObject* object = entry.second;
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const SpawnerCell& c) { return c.Id() == id; });
        if (cell == cells.end()) {
            // Set directly rather than through Place, so the object keeps its rotation.
            object->transform().SetPosition(RandomizePosition({0, 0, 0}, v, random));
            continue;
        }
        Place(*object, RandomizePosition(cell->Position, v, random), random);
    }
}

bool ObjectsSpawner::PutInAvailableRandomPosition(Common::ISaveObject& savedObject,
                                                  Engine::Transform& savedObjectTransform, const SpawnInfo& spawnInfo,
                                                  const std::vector<std::string>& excludedCellsIds,
                                                  Engine::Random& random) {
    std::vector<SpawnerCell> cells = SetupCells(spawnInfo);
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&](const SpawnerCell& c) {
                                   return std::find(excludedCellsIds.begin(), excludedCellsIds.end(), c.Id()) !=
                                          excludedCellsIds.end();
                               }),
                cells.end());
    if (cells.empty()) return false;
    // The draw shrinks a local grid that is gone on return, so the caller has to list the new id
    // as excluded before placing the next object.
    const SpawnerCell cell = GetCell(cells, random);
    savedObject.SetId(cell.Id());
    savedObjectTransform.SetPosition(RandomizePosition(cell.Position, GetPositionVariations(spawnInfo.CellSize), random));
    SetRandomRotation(savedObjectTransform, random);
    return true;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
