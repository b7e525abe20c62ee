#pragma once
// Grid placement for the spawn zones: the grid laid over a zone, the weighted random filling
// that keeps objects apart, putting saved objects back into their cells, and finding a free
// cell for an object that respawns. Every placed object remembers its cell through
// ISaveObject::Id.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/common/IDamageableObject.h"

namespace Engine {
class Transform;
}

namespace Tessaloom::Gorvex::Gameplay::Spawners {

// What a filling places: a factory that creates a fresh copy of the template; an empty
// factory stands for an empty cell.
using SpawnPrefab = std::function<Engine::SceneObject&()>;

class SpawnInfo {
public:
    // Rectangle with a requested count.
    SpawnInfo(std::vector<SpawnPrefab> prefabs, std::vector<std::int32_t> weights, std::uint32_t count, float cellSize,
              Engine::Vector3 center, float sizeX, float sizeY);
    // Circle with a requested count (random filling of a monster zone).
    SpawnInfo(std::vector<SpawnPrefab> prefabs, std::vector<std::int32_t> weights, std::uint32_t count, float cellSize,
              Engine::Vector3 center, float radius);
    // Rectangle without templates, count from the area (restoring a block zone).
    SpawnInfo(std::uint32_t count, float cellSize, Engine::Vector3 center, float sizeX, float sizeY);
    // Circle without templates, count from the area (restoring a monster zone).
    SpawnInfo(std::uint32_t count, float cellSize, Engine::Vector3 center, float radius);
    // Rectangle, count from the area (random filling of a block zone).
    SpawnInfo(std::vector<SpawnPrefab> prefabs, std::vector<std::int32_t> weights, float cellSize,
              Engine::Vector3 center, float sizeX, float sizeY);

    std::vector<SpawnPrefab> Prefabs;
    std::vector<std::int32_t> Weights;  // as long as Prefabs
    std::uint32_t Count = 0;
    float CellSize = 0;
    Engine::Vector3 Center{0, 0, 0};
    float SizeX = 0;
    float SizeY = 0;
    float Radius = 0;
    bool IsCircle = false;
    bool CalculateCount = false;

private:
    // Surplus weights go from the end; missing ones are 0.
    void FitWeights();
};

struct SpawnerCell {
    std::int32_t X = 0;  // column
    std::int32_t Y = 0;  // row
    Engine::Vector3 Position{0, 0, 0};
    std::string Id() const { return std::to_string(X) + "_" + std::to_string(Y); }
};

// Where objects land when no cell can take them.
inline constexpr Engine::Vector3 kNoCellPosition{0, -1000, 0};

class ObjectsSpawner {
public:
    ObjectsSpawner() = delete;

    // The grid in column-major order; a circle keeps the cells closer to the centre than
    // its radius, and no cell lies within a cell size of an exclude point.
    static std::vector<SpawnerCell> SetupCells(const SpawnInfo& info, const std::vector<Engine::Vector3>& excludePoints = {});
    static std::uint32_t GetObjectsCount(const SpawnInfo& spawnInfo);
    static float GetPositionVariations(float cellSize) { return cellSize * 0.25f; }
    static Engine::Vector3 RandomizePosition(const Engine::Vector3& pos, float positionVariations, Engine::Random& random);
    static void SetRandomRotation(Engine::Transform& transform, Engine::Random& random);

    // Draws a cell: isolated ones first (their neighbours move to the adjacent list), then
    // adjacent ones with a random offset. False, with an error logged and the no-cell
    // position, when both lists are empty.
    static bool GetRandomPosition(std::vector<SpawnerCell>& cells, std::vector<SpawnerCell>& adjacentCells,
                                  float positionVariations, Engine::Random& random, Engine::Vector3& position,
                                  SpawnerCell& cell);
    static SpawnerCell GetCell(std::vector<SpawnerCell>& cells, Engine::Random& random);
    static void MoveCell(std::vector<SpawnerCell>& cells, std::vector<SpawnerCell>& adjacentCells,
                         const SpawnerCell& taken);

    // The weighted random filling; the placed components in placement order. A created
    // object without a T component is destroyed and raises ArgumentException.
    template <class T>
    static std::vector<T*> GenerateObjects(const SpawnInfo& spawnInfo, Engine::Random& random,
                                           const std::vector<Engine::Vector3>& excludePoints = {});

    // Moves each (cell id, object) to its saved cell, or near the world origin when the grid
    // has no such cell. Cells are not consumed.
    static void PutInSavedPositions(const SpawnInfo& spawnInfo,
                                    const std::vector<std::pair<std::string, Engine::SceneObject*>>& blocks,
                                    Engine::Random& random);

    // Moves the object to a random cell not listed in excludedCellsIds and sets its Id.
    // False, and nothing changes, when every cell is taken.
    static bool PutInAvailableRandomPosition(Common::ISaveObject& savedObject, Engine::Transform& savedObjectTransform,
                                             const SpawnInfo& spawnInfo,
                                             const std::vector<std::string>& excludedCellsIds, Engine::Random& random);

private:
    // The quota of each entry: its share of the count, halves to even.
    static std::vector<std::uint32_t> Quotas(const SpawnInfo& spawnInfo);
    static void Place(Engine::SceneObject& object, const Engine::Vector3& position, Engine::Random& random);
    [[noreturn]] static void MissingComponent(Engine::SceneObject& object, const char* typeName);
};

template <class T>
std::vector<T*> ObjectsSpawner::GenerateObjects(const SpawnInfo& spawnInfo, Engine::Random& random,
                                                const std::vector<Engine::Vector3>& excludePoints) {
    std::vector<T*> result;
    std::vector<SpawnerCell> cells = SetupCells(spawnInfo, excludePoints);
    std::vector<SpawnerCell> adjacentCells;
    const float v = GetPositionVariations(spawnInfo.CellSize);
    const std::vector<std::uint32_t> quotas = Quotas(spawnInfo);
    for (std::size_t i = 0; i < spawnInfo.Prefabs.size(); ++i) {
        for (std::uint32_t turn = 0; turn < quotas[i]; ++turn) {
            if (!spawnInfo.Prefabs[i] || (cells.empty() && adjacentCells.empty())) continue;
            Engine::Vector3 position;
            SpawnerCell cell;
            GetRandomPosition(cells, adjacentCells, v, random, position, cell);
            Engine::SceneObject& object = spawnInfo.Prefabs[i]();
            T* component = object.GetComponent<T>();
            if (!component) MissingComponent(object, typeid(T).name());
            Place(object, position, random);
            component->SetId(cell.Id());
            result.push_back(component);
        }
    }
    return result;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
