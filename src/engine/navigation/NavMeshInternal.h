#pragma once
// Detour objects behind NavMesh; only the engine's navigation sources see them.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <vector>

#include "engine/navigation/NavMesh.h"

namespace Engine {

struct NavMesh::Detour {
    NavMeshBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    int polygons = 0;
    std::uint64_t key = 0;

    ~Detour();
    // The nearest polygon and point, searching outwards until the box covers the
    // mesh; false only for an empty mesh.
    bool Nearest(const float* point, dtPolyRef& ref, float* nearest) const;
    // Within the half extents only.
    bool NearestWithin(const float* point, const float* halfExtents, dtPolyRef& ref, float* nearest) const;
};

namespace NavMeshBuild {

// One tile's polygons in Detour's layout (vertices in cells above the tile's lower corner,
// each polygon its vertex indices then its neighbours, 0xffff for none).
struct Tile {
    std::vector<unsigned short> vertices;
    std::vector<unsigned short> polys;
    int verticesPerPolygon = 0;
    int polygonCount = 0;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
};

// The tile of flat rectangular open ground, built without voxelising; false when the
// source is not that (the voxel build then does it).
bool Flat(const NavMeshSource& source, const NavMeshBuildSettings& settings, Tile& tile);

}  // namespace NavMeshBuild

}  // namespace Engine
