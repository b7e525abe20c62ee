#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/render/Meshes.h"

namespace GORVEX_TEST_FILE {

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
    for (const Expected& e : kPrimitives)
    for (int detail = 0; detail < Engine::kMeshDetailLevels; ++detail) {
        SCOPED_TRACE(std::string(e.name) + " at detail " + std::to_string(detail));
        Engine::MeshData mesh = Engine::BuildMesh(e.kind, detail);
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
    for (const Expected& e : kPrimitives)
    for (int detail = 0; detail < Engine::kMeshDetailLevels; ++detail) {
        SCOPED_TRACE(std::string(e.name) + " at detail " + std::to_string(detail));
        Engine::MeshData mesh = Engine::BuildMesh(e.kind, detail);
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

// Each coarser level of a round primitive costs less to draw; flat ones have nothing to drop.
TEST(Meshes, CoarserLevelsHaveFewerTriangles) {
    for (const Expected& e : kPrimitives) {
        SCOPED_TRACE(e.name);
        std::size_t previous = Engine::BuildMesh(e.kind, 0).indices.size();
        for (int detail = 1; detail < Engine::kMeshDetailLevels; ++detail) {
            const std::size_t indices = Engine::BuildMesh(e.kind, detail).indices.size();
            if (Engine::HasDetailLevels(e.kind)) {
                EXPECT_LT(indices * 3, previous * 2) << "detail " << detail;
            } else {
                EXPECT_EQ(indices, previous) << "detail " << detail;
            }
            previous = indices;
        }
    }
}

// The level chosen for a size on screen keeps the outline within the error asked for, and is
// the coarsest that does: the true outline of a sphere against its polygon's corners and edges.
TEST(Meshes, DetailForRadiusKeepsTheOutlineWithinTheError) {
    // The widest gap between the circle and the level's equator, for a sphere of this radius
    // on screen: at the middle of an edge between neighbouring equator vertices.
    auto gap = [](int detail, float radius) {
        std::vector<float> angles;
        for (const auto& v : Engine::BuildMesh(MeshKind::Sphere, detail).vertices)
            if (std::abs(v.position.y) < 1e-5f) angles.push_back(std::atan2(v.position.z, v.position.x));
        std::sort(angles.begin(), angles.end());
        float widest = 0;
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const float next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2 * std::numbers::pi_v<float>;
            widest = std::max(widest, next - angles[i]);
        }
        return radius * (1.0f - std::cos(widest / 2));
    };
    for (float radius : {0.5f, 3.0f, 8.0f, 14.0f, 30.0f, 60.0f, 200.0f, 2000.0f}) {
        SCOPED_TRACE(radius);
        const int detail = Engine::DetailForRadius(radius, 1.0f);
        ASSERT_GE(detail, 0);
        ASSERT_LT(detail, Engine::kMeshDetailLevels);
        if (detail > 0) {
            EXPECT_LE(gap(detail, radius), 1.0f + 1e-4f);
        }
        if (detail + 1 < Engine::kMeshDetailLevels) {
            EXPECT_GT(gap(detail + 1, radius), 1.0f) << "a coarser level would do";
        }
    }
    EXPECT_EQ(Engine::DetailForRadius(2000.0f), 0) << "a shape filling the screen is drawn at its finest";
    EXPECT_EQ(Engine::DetailForRadius(2.0f), Engine::kMeshDetailLevels - 1) << "a speck at its coarsest";
    EXPECT_GE(Engine::DetailForRadius(20.0f, 4.0f), Engine::DetailForRadius(20.0f, 0.25f)) << "a looser bound is coarser";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
