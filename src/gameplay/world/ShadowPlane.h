#pragma once
// Ground shadows as flat quads under characters, monsters and props. One main quad absorbs
// every small quad that touches it, stretching its own mesh over them and hiding them, so
// the ground is never darkened twice; a small quad shows again once it has moved away.
// Small quads follow their parent's position but keep a fixed world rotation.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Scene.h"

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

// The small quads of a scene that have started.
class ShadowPlanes final : public Engine::SceneService {
public:
    explicit ShadowPlanes(Engine::Scene&) {}
    std::vector<Engine::Ref<ShadowPlane>>& Planes() { return planes; }

private:
    std::vector<Engine::Ref<ShadowPlane>> planes;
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

    // Ground bounds: the main quad's own extents around its position; a small quad's renderer.
    float MinX() const;
    float MaxX() const;
    float MinZ() const;
    float MaxZ() const;

    bool IsMain() const { return isMainPlain; }
    const QuadMesh& Mesh() const { return meshFilter; }
    const Engine::Vector3& Extents() const { return extents; }
    Engine::MeshRenderer& Renderer() const { return *meshRenderer; }

private:
    struct GroundBounds {
        float minX, maxX, minZ, maxZ;
    };
    GroundBounds Bounds() const;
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
};

}  // namespace Tessaloom::Gorvex::Gameplay
