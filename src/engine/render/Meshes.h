#pragma once
// Geometry of the built-in primitives, built on the CPU (no GL here, so tests
// can check it). Sizes are those documented at MeshKind.
#include <cstdint>
#include <vector>

#include "engine/graphics/RenderWorld.h"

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

// Round primitives come in levels of detail, each with half the segments (and rings) of the
// one before: 32, 16 and 8 around the axis. Level 0 is the finest; the renderer draws coarser
// ones where a shape is small on screen. Flat primitives are the same at every level.
inline constexpr int kMeshDetailLevels = 3;
bool HasDetailLevels(MeshKind kind);

// Segments around the axis of a round primitive at a level of detail.
int SegmentsAt(int detail);

// The coarsest level whose outline stays within maxError pixels of the true round one,
// for a shape whose round section has radiusPixels on screen.
int DetailForRadius(float radiusPixels, float maxError = 1.0f);

MeshData BuildMesh(MeshKind kind, int detail = 0);

}  // namespace Engine
