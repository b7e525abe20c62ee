#pragma once
// Detour objects behind NavMesh; only the engine's navigation sources see them.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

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

    ~Detour();
    // The nearest polygon and point, searching outwards until the box covers the
    // mesh; false only for an empty mesh.
    bool Nearest(const float* point, dtPolyRef& ref, float* nearest) const;
    // Within the half extents only.
    bool NearestWithin(const float* point, const float* halfExtents, dtPolyRef& ref, float* nearest) const;
};

}  // namespace Engine
