// The navigation mesh of flat rectangular open ground, built without voxelising: the one
// polygon the voxel build's cells come to. That build drops the ground's outermost ring of
// cells (a ledge: the ground ends there) and then the cells within the agent radius of
// those, and drops a region smaller than its least region size.
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMeshInternal.h"

namespace Engine::NavMeshBuild {

namespace {

constexpr unsigned short kNoNeighbour = 0xffff;
constexpr int kQuadVerts = 4;

// The four corners of the ground when the source is one flat axis-aligned rectangle
// made of two triangles that share a diagonal; else false.
bool FlatRectangle(const NavMeshSource& source, float& minX, float& minZ, float& maxX, float& maxZ, float& height) {
    if (source.indices.size() != 6) return false;
    height = source.vertices[static_cast<std::size_t>(source.indices[0])].y;
    minX = maxX = source.vertices[static_cast<std::size_t>(source.indices[0])].x;
    minZ = maxZ = source.vertices[static_cast<std::size_t>(source.indices[0])].z;
    for (int index : source.indices) {
        const Vector3& v = source.vertices[static_cast<std::size_t>(index)];
        if (v.y != height) return false;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
    }
    if (!(minX < maxX && minZ < maxZ)) return false;
    // Each triangle: three distinct corners; the corner it leaves out must be opposite
    // the other triangle's, or the two do not cover the rectangle.
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        bool seen[4] = {false, false, false, false};
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = source.vertices[static_cast<std::size_t>(source.indices[static_cast<std::size_t>(t * 3 + k)])];
            const bool atMaxX = v.x == maxX, atMaxZ = v.z == maxZ;
            if (!(atMaxX || v.x == minX) || !(atMaxZ || v.z == minZ)) return false;
            seen[(atMaxX ? 1 : 0) + (atMaxZ ? 2 : 0)] = true;
        }
        if (std::count(seen, seen + 4, true) != 3) return false;
        missing[t] = static_cast<int>(std::find(seen, seen + 4, false) - seen);
    }
    return (missing[0] ^ missing[1]) == 3;
}

}  // namespace

bool Flat(const NavMeshSource& source, const NavMeshBuildSettings& s, Tile& tile) {
    float minX, minZ, maxX, maxZ, height;
    if (!(s.cellSize > 0 && s.cellHeight > 0) || !FlatRectangle(source, minX, minZ, maxX, maxZ, height)) return false;
    // Boxes standing on the ground cut holes whose outlines the voxel build smooths;
    // its polygons also steer Detour's search along the routes it takes round them.
    if (!source.obstacles.empty()) return false;

    // The voxel build's grid: its size, the walkable radius in cells and the ground's span.
    const float cs = s.cellSize, ch = s.cellHeight;
    const int width = static_cast<int>((maxX - minX) / cs + 0.5f);
    const int depth = static_cast<int>((maxZ - minZ) / cs + 0.5f);
    if (width < 1 || depth < 1 || width >= 0xfffe || depth >= 0xfffe) return false;
    const int radius = static_cast<int>(std::ceil(s.agentRadius / cs));
    const float bottom = height - ch * 0.999f;
    constexpr unsigned short kGroundSpan = 1;  // the ground's height in cells above `bottom`

    // The walkable cells inside the ledge and the radius: [first, end) on each axis.
    const int firstX = radius + 1, endX = width - 1 - radius, firstZ = radius + 1, endZ = depth - 1 - radius;
    if (firstX >= endX || firstZ >= endZ) return false;
    const long long cells = static_cast<long long>(endX - firstX) * (endZ - firstZ);
    if (cells < static_cast<long long>(s.regionMinSize * s.regionMinSize)) return false;

    // Wound as the voxel build winds its polygons; side k runs from corner k to corner k + 1.
    const auto x0 = static_cast<unsigned short>(firstX), x1 = static_cast<unsigned short>(endX);
    const auto z0 = static_cast<unsigned short>(firstZ), z1 = static_cast<unsigned short>(endZ);
    tile.vertices = {x0, kGroundSpan, z0, x0, kGroundSpan, z1, x1, kGroundSpan, z1, x1, kGroundSpan, z0};
    tile.polys = {0, 1, 2, 3, kNoNeighbour, kNoNeighbour, kNoNeighbour, kNoNeighbour};
    tile.verticesPerPolygon = kQuadVerts;
    tile.polygonCount = 1;
    tile.bmin[0] = minX, tile.bmin[1] = bottom, tile.bmin[2] = minZ;
    // The voxel build's top: room above the ground, then the agent's height in whole cells.
    const int agentCells = static_cast<int>(std::ceil(s.agentHeight / ch));
    tile.bmax[0] = maxX, tile.bmax[1] = height + s.agentHeight + 1.0f, tile.bmax[2] = maxZ;
    tile.bmax[1] += static_cast<float>(agentCells) * ch;
    return true;
}

}  // namespace Engine::NavMeshBuild
