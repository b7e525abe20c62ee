#include <gtest/gtest.h>

#include <string>

#include "engine/render/Meshes.h"

namespace {

using Engine::MeshKind;
using Engine::Vector3;

struct Expected {
    MeshKind kind;
    const char* name;
    Vector3 min, max;  // the documented extent
};

const Expected kPrimitives[] = {
    {MeshKind::Cube, "Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshKind::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshKind::Cylinder, "Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {MeshKind::Capsule, "Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {MeshKind::Cone, "Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {MeshKind::Plane, "Plane", {-5, 0, -5}, {5, 0, 5}},
    {MeshKind::Quad, "Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
};

// Culling keeps only faces that wind along their normals; one face wound the
// other way shows as a hole in the game.
TEST(Meshes, EveryTriangleWindsAlongItsOutwardNormals) {
    for (const Expected& e : kPrimitives) {
        SCOPED_TRACE(e.name);
        Engine::MeshData mesh = Engine::BuildMesh(e.kind);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        const Vector3 centre = (e.min + e.max) * 0.5f;
        int wrong = 0, degenerate = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& c = mesh.vertices[mesh.indices[i + 2]];
            Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f) {
                ++degenerate;
                continue;
            }
            Vector3 normal = a.normal + b.normal + c.normal;
            if (glm::dot(face, normal) <= 0) ++wrong;
            // Closed shapes: normals point away from the middle, not into it.
            if (e.kind != MeshKind::Plane && e.kind != MeshKind::Quad) {
                Vector3 middle = (a.position + b.position + c.position) / 3.0f;
                if (glm::dot(normal, middle - centre) <= 0) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(degenerate, 0);
    }
}

TEST(Meshes, PrimitivesHaveTheirDocumentedSizeAndUnitNormals) {
    for (const Expected& e : kPrimitives) {
        SCOPED_TRACE(e.name);
        Engine::MeshData mesh = Engine::BuildMesh(e.kind);
        Vector3 low(1e9f), high(-1e9f);
        for (const auto& v : mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], e.min[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(high[axis], e.max[axis], 1e-4f) << "axis " << axis;
        }
    }
}

}  // namespace
