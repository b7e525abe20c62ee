#include <gtest/gtest.h>

#include <algorithm>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/graphics/RenderWorld.h"
#include "engine/render/Frustum.h"
#include "engine/render/Meshes.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Frustum;
using Engine::Matrix4;
using Engine::MeshKind;
using Engine::Vector3;

constexpr float kAspect = 16.0f / 9.0f;

// A camera at the origin looking along +z: 60 degrees high, 0.3 to 100 deep. At a
// depth of 10 the view reaches about 10.26 to either side and 5.77 up and down.
Engine::CameraRecord Camera() {
    Engine::CameraRecord camera;
    camera.fieldOfView = 60;
    camera.nearClip = 0.3f;
    camera.farClip = 100;
    return camera;
}

Matrix4 ViewProjection(const Engine::CameraRecord& camera) { return camera.Projection(kAspect) * camera.View(); }

Matrix4 Place(Vector3 position, Vector3 scale = Vector3(1), Vector3 eulerDegrees = Vector3(0)) {
    Matrix4 m = glm::translate(Matrix4(1), position) * glm::mat4_cast(Engine::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
    return glm::scale(m, scale);
}

// The renderer's own bound: the farthest vertex from the primitive's origin.
float Radius(MeshKind kind) {
    float radius = 0;
    for (const Engine::MeshVertex& v : Engine::BuildMesh(kind).vertices) radius = std::max(radius, glm::length(v.position));
    return radius;
}

struct Case {
    const char* name;
    MeshKind mesh;
    Matrix4 world;
    bool mayShow;
};

TEST(Frustum, KeepsWhatReachesTheViewAndDropsWhatLiesOutside) {
    const Case cases[] = {
        {"ahead in the middle", MeshKind::Sphere, Place({0, 0, 10}), true},
        {"behind the camera", MeshKind::Sphere, Place({0, 0, -10}), false},
        {"inside the near distance, behind the near plane", MeshKind::Sphere, Place({0, 0, -0.6f}), false},
        {"beyond the far plane", MeshKind::Cube, Place({0, 0, 102}), false},
        {"straddling the far plane", MeshKind::Cube, Place({0, 0, 100.3f}), true},
        {"beside the right edge", MeshKind::Sphere, Place({12, 0, 10}), false},
        {"overlapping the right edge", MeshKind::Sphere, Place({10.6f, 0, 10}), true},
        {"above the top edge", MeshKind::Cube, Place({0, 7, 10}), false},
        {"below the bottom edge, large enough to reach in", MeshKind::Cube, Place({0, -7, 10}, Vector3(4)), true},
        // A ground plane centred behind the camera still spreads under the whole view.
        {"a wide ground centred behind", MeshKind::Plane, Place({0, -2, -40}, {10, 1, 10}), true},
        {"a small ground tile behind", MeshKind::Plane, Place({0, -2, -40}), false},
        // Beside the right edge: stretched sideways it reaches into the view, turned to
        // stand upright (along the edge) it does not.
        {"stretched towards the view", MeshKind::Cylinder, Place({15, 0, 10}, {10, 0.1f, 0.1f}), true},
        {"stretched along the edge", MeshKind::Cylinder, Place({15, 0, 10}, {10, 0.1f, 0.1f}, {0, 0, 90}), false},
        {"a tall capsule rising into the view from below", MeshKind::Capsule, Place({0, -9, 10}, {1, 4, 1}), true},
        {"the same capsule lower down", MeshKind::Capsule, Place({0, -12, 10}, {1, 4, 1}), false},
    };
    const Frustum frustum(ViewProjection(Camera()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.MayShow(c.world, Radius(c.mesh)), c.mayShow);
    }
}

// Dropping a mesh one of whose vertices lands in the picture leaves a hole; sweep
// every primitive across the edges of a turned camera's view.
TEST(Frustum, NeverDropsAMeshWithAVertexInView) {
    Engine::CameraRecord camera = Camera();
    camera.world = Place({3, 12, -8}, Vector3(1), {50, 20, 0});
    const Matrix4 viewProjection = ViewProjection(camera);
    const Frustum frustum(viewProjection);
    const Vector3 scales[] = {Vector3(1), Vector3(0.3f), {4, 0.5f, 1}, {0.2f, 6, 0.2f}};
    const Vector3 turns[] = {Vector3(0), {30, 45, 10}, {90, 0, 0}};
    int kept = 0, dropped = 0;
    for (int kind = 0; kind < Engine::kMeshKindCount; ++kind) {
        const auto mesh = static_cast<MeshKind>(kind);
        const Engine::MeshData data = Engine::BuildMesh(mesh);
        const float radius = Radius(mesh);
        for (const Vector3& scale : scales)
            for (const Vector3& turn : turns)
                for (float x = -40; x <= 40; x += 2.5f)
                    for (float z = -30; z <= 60; z += 2.5f) {
                        const Matrix4 world = Place({x, 0, z}, scale, turn);
                        // Once, not once per vertex; and the product with each vertex in plain
                        // arithmetic, since the sweep makes millions of them and glm's
                        // operators are not inlined in the sanitizer build.
                        const Matrix4 clipFromMesh = viewProjection * world;
                        const float* m = glm::value_ptr(clipFromMesh);  // column by column
                        const bool vertexInView = std::any_of(data.vertices.begin(), data.vertices.end(), [m](const auto& v) {
                            const float x = v.position.x, y = v.position.y, z = v.position.z;
                            const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
                            const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
                            const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
                            const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
                            return w > 0 && std::abs(cx) <= w && std::abs(cy) <= w && std::abs(cz) <= w;
                        });
                        const bool mayShow = frustum.MayShow(world, radius);
                        if (vertexInView) {
                            ASSERT_TRUE(mayShow) << "kind " << kind << " at " << x << ", " << z;
                        }
                        (mayShow ? kept : dropped)++;
                    }
    }
    // The sweep crosses the edges: both outcomes occur, or it proves nothing.
    EXPECT_GT(kept, 0);
    EXPECT_GT(dropped, 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
