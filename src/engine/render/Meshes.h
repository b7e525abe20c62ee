#pragma once
// Geometry of the built-in primitives, built on the CPU (no GL here, so tests
// can check it). Sizes are those documented at MeshKind.
#include <cstdint>
#include <vector>

#include "engine/RenderWorld.h"

namespace Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;  // unit length, pointing out of the surface
};

// Triangles wind so that cross(b - a, c - a) points along the outward normal:
// clockwise seen from outside in window coordinates, the usual engines' front face.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

MeshData BuildMesh(MeshKind kind);

}  // namespace Engine
