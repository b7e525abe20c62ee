#pragma once
// Ground shadows as flat quads under characters, monsters and props. One main quad absorbs
// every small quad that touches it, stretching its own mesh over them and hiding them, so
// the ground is never darkened twice; a small quad shows again once it has moved away.
// Small quads follow their parent's position but keep a fixed world rotation.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {
class MeshRenderer;
}

namespace Tessaloom::Gorvex::Gameplay {

// A quad on the ground from (minX, minZ) to (maxX, maxZ) at height 0, facing up.
struct QuadMesh {
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector2> uv;
    std::vector<int> triangles;
    Engine::Vector3 boundsMin{0, 0, 0};
    Engine::Vector3 boundsMax{0, 0, 0};

    static QuadMesh Generate(float minX, float minZ, float maxX, float maxZ);
};

class ShadowPlane;

// A quad's extent on the ground.
struct GroundBounds {
    float minX, maxX, minZ, maxZ;
};

// The small quads of a scene that have started, kept by where they lie so that a main
// quad's pass looks only at those that may touch it: the moving ones in a list, the static
// ones in a grid of square cells, moved to other cells when their transform changes.
class ShadowPlanes final : public Engine::SceneService {
public:
    // Side of a grid cell: a few block shadows wide.
    static constexpr float kCellSize = 8;

    explicit ShadowPlanes(Engine::Scene& scene) : scene(scene) {}

    void Add(ShadowPlane& plane);
    void Remove(ShadowPlane& plane);
    // Each quad that may touch the bounds (touching counts), each that a pass left hidden,
    // and each moving one, once; other quads lie apart from the bounds and are shown.
    void Near(const GroundBounds& bounds, std::vector<ShadowPlane*>& out);
    // The quads a pass left hidden, looked at again by the next pass.
    void SetHidden(std::vector<ShadowPlane*> planes) { hidden = std::move(planes); }
    std::size_t Count() const { return count; }

private:
    static std::uint64_t Key(int x, int z);
    // Files a static quad under the cells of its current bounds.
    void Place(ShadowPlane& plane);
    void Unfile(ShadowPlane& plane);
    // The static quads whose transform changed since the last pass go to their new cells.
    void TakeChanges();

    Engine::Scene& scene;
    std::unordered_map<std::uint64_t, std::vector<ShadowPlane*>> cells;
    std::vector<ShadowPlane*> moving;
    // Static quads too large for the grid or with bounds that are not numbers.
    std::vector<ShadowPlane*> loose;
    std::vector<ShadowPlane*> hidden;
    std::uint64_t pass = 0;
    std::size_t count = 0;
};

class ShadowPlane final : public Engine::Component {
public:
    // Seconds between two passes of the main quad.
    static constexpr float kRefreshPeriod = 0.1f;

    // The renderer draws a Plane primitive (10 x 10) or a Quad; its bounds are taken from it.
    ShadowPlane(bool isMainPlain, bool isStaticPlane, Engine::MeshRenderer& meshRenderer);

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Ground bounds: the main quad's own extents around its position; a small quad's renderer.
    float MinX() const;
    float MaxX() const;
    float MinZ() const;
    float MaxZ() const;

    bool IsMain() const { return isMainPlain; }
    const QuadMesh& Mesh() const { return meshFilter; }
    const Engine::Vector3& Extents() const { return extents; }
    Engine::MeshRenderer& Renderer() const { return *meshRenderer; }

    bool IsStatic() const { return isStaticPlane; }
    GroundBounds Bounds() const;

private:
    friend class ShadowPlanes;

    // A small quad whose renderer cannot reach the bounds, found without its corners.
    bool SurelyApart(const GroundBounds& other) const;
    Engine::Routine Absorb();
    void Place();
    void ApplyMesh(QuadMesh mesh);
    // Half size of the renderer's world bounds on the ground.
    Engine::Vector3 RendererExtents() const;
    Engine::Vector3 RendererCenter() const;

    bool isMainPlain;
    bool isStaticPlane;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    Engine::Vector3 offset{0, 0, 0};
    Engine::Quaternion rotation{1, 0, 0, 0};
    Engine::Transform* thisTransform = nullptr;
    QuadMesh meshFilter;
    Engine::Vector3 extents{0, 0, 0};
    Engine::Ref<Engine::SceneObject> generated;  // the main quad's drawn mesh
    bool started = false;
    // Kept by ShadowPlanes: where a static quad is filed, and the last pass that took it.
    bool registered = false;
    bool filed = false;
    bool isLoose = false;
    int cellMinX = 0, cellMaxX = -1, cellMinZ = 0, cellMaxZ = -1;
    std::uint64_t takenInPass = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay
