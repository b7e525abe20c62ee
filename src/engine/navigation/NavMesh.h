#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

struct dtNavMeshCreateParams;

namespace Engine {

// Sizes the walkable surface is voxelised and simplified with; the agent values
// are those of the largest agent that should fit (agents are kept this far from
// walls and obstacles).
struct NavMeshBuildSettings {
    float cellSize = 0.2f;    // horizontal voxel edge
    float cellHeight = 0.1f;  // vertical voxel edge
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float regionMinSize = 8.0f;   // in cells, per side
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;  // world units
    float edgeMaxError = 1.3f;    // in cells
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in vertical cells
};

// An obstacle standing on the ground: a box with its centre, full size and
// turn about the vertical axis. The ground below it, widened by the agent
// radius, is not walkable.
struct NavMeshBox {
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    float yawDegrees = 0;
};

// What a navigation mesh is built from: any triangle soup (walkable where a
// triangle is flat enough, whichever way it winds) and box obstacles.
struct NavMeshSource {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<NavMeshBox> obstacles;

    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // The flat rectangle [min.x, max.x] x [min.y, max.y] of the x-z plane at a height.
    void AddRectangle(const Vector2& min, const Vector2& max, float height = 0);
    void AddObstacle(const NavMeshBox& box) { obstacles.push_back(box); }
};

// A Detour navigation mesh (one tile) with its query object. Built once at
// level load; the crowd and agents read it.
class NavMesh {
public:
    // Raises ArgumentException when the source has no triangles or nothing
    // walkable remains. Flat rectangular open ground becomes the one polygon the voxel
    // build would make of it, without voxelising (a level's start spent most of its
    // time there); any other source is voxelised.
    static std::shared_ptr<NavMesh> Build(const NavMeshSource& source, const NavMeshBuildSettings& settings = {});
    // Always through the voxels, whatever the source.
    static std::shared_ptr<NavMesh> BuildByVoxels(const NavMeshSource& source, const NavMeshBuildSettings& settings = {});

    // A built mesh kept as bytes (shipped with the content, say) and taken back: the same
    // Detour data, so the same mesh. The bytes name the source and settings they were built
    // from (Key); FromCache gives nullptr for bytes of another source, of another version
    // or damaged, and the caller builds instead.
    static std::uint64_t Key(const NavMeshSource& source, const NavMeshBuildSettings& settings);
    // The Key of what it was built from.
    std::uint64_t SourceKey() const;
    std::vector<std::uint8_t> Cache() const;
    static std::shared_ptr<NavMesh> FromCache(std::span<const std::uint8_t> cache, std::uint64_t key,
                                              const NavMeshBuildSettings& settings);

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshBuildSettings& Settings() const;
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
    int PolygonCount() const;

    // The point of the mesh nearest to `point`; none only for an empty mesh.
    std::optional<Vector3> ClosestPoint(const Vector3& point) const;
    // The nearest point of the mesh within maxDistance (horizontally and vertically).
    std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance) const;
    // Corners of the shortest path, start and end (moved onto the mesh) included;
    // empty when either end is off the mesh. A partial path ends where it can.
    std::vector<Vector3> FindPath(const Vector3& from, const Vector3& to) const;

    struct Detour;  // Detour objects, for the crowd
    Detour& Internal() const { return *detour; }

private:
    NavMesh();
    // The mesh and its query from the polygons, whichever way they were made.
    static std::shared_ptr<NavMesh> FromParams(dtNavMeshCreateParams& params, const NavMeshBuildSettings& settings);
    std::unique_ptr<Detour> detour;
};

}  // namespace Engine
