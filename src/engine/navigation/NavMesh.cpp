/*
 * Turns ground triangles and box obstacles into a Detour navigation mesh, then answers
 * nearest-point and path queries on it. A build takes either a ready single polygon or the whole
 * Recast voxel pipeline, and both meet in FromParams, which packs the polygons into one Detour
 * tile and sets up the mesh, query and filter; the caller then stamps the key. That tile can be
 * written out as a byte block and loaded again without building, provided the key made from source
 * and settings still matches. Bounds, settings, filter and Detour objects sit in one Detour struct
 * that the queries share.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Exceptions.h"
#include "engine/navigation/NavMeshInternal.h"

namespace Engine {

namespace {

// Both builds put this flag on walkable polygons and the query filter includes only this flag, so
// a polygon without it can't be found or crossed. Cached tiles carry the flag in their data, so
// changing the value makes them disagree with the filter.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxVertsPerPoly = 6;
// Size of the query's search node pool. A search that uses it up ends with a partial path rather
// than a failure.
constexpr int kQueryNodes = 4096;
// Limits both the polygons in a route and the corners of the straightened path.
constexpr int kMaxPathPolys = 512;

// Owners of the intermediate Recast results.
struct RecastParts {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // Runs also when a Check throws midway through the build. The polygon and detail arrays are
    // lent to Detour by pointer, so the parts must live until FromParams has returned.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// The step becomes the subject of the message: "regions" gives "The navigation mesh could not be
// built: regions failed."
void Check(bool ok, const char* step) {
    if (!ok) throw ArgumentException(std::string("The navigation mesh could not be built: ") + step + " failed.");
}

// Has to run before anything else reads the source, because the flat test, the slope test and
// Recast use the indices without a range check.
void CheckSource(const NavMeshSource& source) {
    const int vertexCount = static_cast<int>(source.vertices.size());
    if (source.indices.size() < 3) throw ArgumentException("The navigation mesh source has no triangles.");
    for (int index : source.indices)
        if (index < 0 || index >= vertexCount)
            throw ArgumentException("The navigation mesh source has a triangle index out of range.");
}

}  // namespace

// ---------------------------------------------------------------- source

void NavMeshSource::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    // Taken before the insert, so the indices point at the three new vertices. Corners are not
    // shared: two triangles with a common edge store six vertices.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The y of min and max is world z. The corners run min-min, min-max, max-max, max-min, which makes
// both triangles face up, and they share the diagonal from corner 0 to corner 2, the layout the
// flat build accepts.
void NavMeshSource::AddRectangle(const Vector2& min, const Vector2& max, float height) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {Vector3(min.x, height, min.y), Vector3(min.x, height, max.y),
                                     Vector3(max.x, height, max.y), Vector3(max.x, height, min.y)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// ---------------------------------------------------------------- Detour side

NavMesh::Detour::~Detour() {
    // The query keeps a pointer to the mesh, so it goes first. Freeing the mesh also frees the
    // tile data, which was handed over with DT_TILE_FREE_DATA.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Detour reports success even when the box holds no polygon and then leaves the reference at 0, so
// both the status and the reference are tested.
bool NavMesh::Detour::NearestWithin(const float* point, const float* halfExtents, dtPolyRef& ref,
                                    float* nearest) const {
    ref = 0;
    dtStatus status = query->findNearestPoly(point, halfExtents, &filter, &ref, nearest);
    return dtStatusSucceed(status) && ref != 0;
}

bool NavMesh::Detour::Nearest(const float* point, dtPolyRef& ref, float* nearest) const {
    // Far outside the mesh the box must reach it: grow it until it covers the
    // mesh seen from the point.
    float reach = 0;
    // The largest distance along one axis from the point to either bound; a box with a larger half
    // size holds the whole mesh.
    for (int i = 0; i < 3; ++i) reach = std::max({reach, std::fabs(point[i] - bmin[i]), std::fabs(point[i] - bmax[i])});
    // Starts small so that a point near the mesh costs a small search. With an agent radius of 0.5
    // and a reach of 50, the half sizes tried are 2, 8, 32 and 128.
    float half = std::max(2.0f, settings.agentRadius * 4);
    while (true) {
        const float extents[3] = {half, std::max(half, settings.agentHeight * 2), half};
        if (NearestWithin(point, extents, ref, nearest)) return true;
        // Tested after the search, so one box larger than the reach is tried before giving up.
        if (half > reach) return false;
        half *= 4;
    }
}

// ---------------------------------------------------------------- build

NavMesh::NavMesh() : detour(std::make_unique<Detour>()) {}
// Defaulted here, where Detour is a complete type, as unique_ptr needs to delete it.
NavMesh::~NavMesh() = default;

// Tries the flat shortcut first; false from it means only that the source doesn't qualify, and the
// voxel build takes over. The key depends on source and settings alone, not on which way was
// taken.
std::shared_ptr<NavMesh> NavMesh::Build(const NavMeshSource& source, const NavMeshBuildSettings& s) {
    CheckSource(source);
    NavMeshBuild::Tile tile;
    if (!NavMeshBuild::Flat(source, s, tile)) return BuildByVoxels(source, s);
    const std::uint64_t key = Key(source, s);
    // The detail mesh fields stay null, so Detour triangulates the polygon itself, which is enough
    // for level ground.
    dtNavMeshCreateParams params{};
    params.verts = tile.vertices.data();
    params.vertCount = static_cast<int>(tile.vertices.size() / 3);
    params.polys = tile.polys.data();
    // One area and one flag per polygon. These vectors are lent by pointer and must outlive the
    // FromParams call, which copies them into the tile.
    std::vector<unsigned char> areas(static_cast<std::size_t>(tile.polygonCount), RC_WALKABLE_AREA);
    std::vector<unsigned short> flags(static_cast<std::size_t>(tile.polygonCount), kWalkableFlag);
    params.polyAreas = areas.data();
    params.polyFlags = flags.data();
    params.polyCount = tile.polygonCount;
    params.nvp = tile.verticesPerPolygon;
    rcVcopy(params.bmin, tile.bmin);
    rcVcopy(params.bmax, tile.bmax);
    std::shared_ptr<NavMesh> mesh = FromParams(params, s);
    mesh->detour->key = key;
    return mesh;
}

// Rasterises the triangles into voxel columns, filters out places an agent can't stand, shrinks
// the rest by the agent radius, splits it into regions and traces those into polygons. Throws when
// no walkable ground is left.
std::shared_ptr<NavMesh> NavMesh::BuildByVoxels(const NavMeshSource& source, const NavMeshBuildSettings& s) {
    CheckSource(source);
    const int vertexCount = static_cast<int>(source.vertices.size());
    // Whole triangles only: with 7 indices the division gives 2 and the last index is ignored.
    const int triangleCount = static_cast<int>(source.indices.size() / 3);

    std::vector<float> verts(static_cast<std::size_t>(vertexCount) * 3);
    for (int i = 0; i < vertexCount; ++i) {
        const Vector3& v = source.vertices[static_cast<std::size_t>(i)];
        verts[static_cast<std::size_t>(i) * 3] = v.x;
        verts[static_cast<std::size_t>(i) * 3 + 1] = v.y;
        verts[static_cast<std::size_t>(i) * 3 + 2] = v.z;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants cells, rounded to the strict side: height and radius up, climb down. Height 1.9
    // at cell height 0.2 is 9.5, so 10; climb 0.5 is 2.5, so 2; radius 0.5 at cell size 0.3 is
    // 1.67, so 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square in cells, Recast wants its area: a size of 8 means 64
    // cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // Zero turns off height sampling inside polygons. Otherwise the setting counts cells: 6 at
    // cell size 0.3 samples every 1.8 units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), vertexCount, cfg.bmin, cfg.bmax);
    // Room above the highest ground, by the same amount as in the flat build.
    cfg.bmax[1] += s.agentHeight + 1.0f;
    // Recast puts a surface on top of the voxel it falls in; starting the voxels
    // just under the lowest ground puts that ground's mesh at its own height.
    cfg.bmin[1] -= cfg.ch * 0.999f;
    // Here height is the number of cells along z, not a vertical size. Both counts round to the
    // nearest: 10 units at cell size 0.3 give 33 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off Recast's logging and timing.
    rcContext context(false);
    RecastParts parts;
    Check(rcCreateHeightfield(&context, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch),
          "the height field");

    // Walkable by slope whichever way a triangle winds, so any soup will do.
    const float minUp = std::cos(s.agentMaxSlope / 180.0f * 3.14159265358979f);
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);
    for (int t = 0; t < triangleCount; ++t) {
        const Vector3& a = source.vertices[static_cast<std::size_t>(source.indices[static_cast<std::size_t>(t) * 3])];
        const Vector3& b = source.vertices[static_cast<std::size_t>(source.indices[static_cast<std::size_t>(t) * 3 + 1])];
        const Vector3& c = source.vertices[static_cast<std::size_t>(source.indices[static_cast<std::size_t>(t) * 3 + 2])];
        Vector3 n = glm::cross(b - a, c - a);
        float length = glm::length(n);
        // A triangle without area has a zero normal and stays unwalkable, which also avoids
        // dividing by zero. With a 45 degree limit minUp is about 0.707, so a 30 degree slope
        // (0.866) passes and a 60 degree one (0.5) doesn't.
        if (length > 0 && std::fabs(n.y) / length > minUp) areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
    }
    if (std::find(areas.begin(), areas.end(), RC_WALKABLE_AREA) == areas.end() || cfg.width < 1 || cfg.height < 1)
        throw ArgumentException("The navigation mesh source has no walkable ground.");
    // Unwalkable triangles are rasterised too, so steep faces and walls still block the space they
    // fill.
    Check(rcRasterizeTriangles(&context, verts.data(), vertexCount, source.indices.data(), areas.data(), triangleCount,
                               *parts.solid, cfg.walkableClimb),
          "rasterising");
    // Must come before the ledge filter: it makes low steps such as kerbs walkable again, and run
    // later it would override what the ledge filter removed.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *parts.solid);
    // Switches from solid spans to the open space above them; the obstacle marking, erosion and
    // regions below work on that form.
    Check(rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.compact),
          "the compact height field");

    // Obstacles take away the ground an agent would stand on inside them; the
    // erosion below then keeps agents a radius away from them as from edges.
    for (const NavMeshBox& box : source.obstacles) {
        const float yaw = box.yawDegrees / 180.0f * 3.14159265358979f;
        // The box's local x and z axes after the turn. At 90 degrees right is (0, 0, -1) and
        // forward is (1, 0, 0), so a box of 4 by 2 covers 2 along x and 4 along z.
        const Vector3 right(std::cos(yaw), 0, -std::sin(yaw)), forward(std::sin(yaw), 0, std::cos(yaw));
        const Vector3 hx = right * (box.size.x * 0.5f), hz = forward * (box.size.z * 0.5f);
        // Listed in order round the outline, as Recast's point-in-polygon test needs; swapping two
        // would cross the edges.
        const Vector3 corners[4] = {box.center - hx - hz, box.center + hx - hz, box.center + hx + hz,
                                    box.center - hx + hz};
        float poly[12];
        for (int i = 0; i < 4; ++i) {
            poly[i * 3] = corners[i].x;
            poly[i * 3 + 1] = box.center.y;
            poly[i * 3 + 2] = corners[i].z;
        }
        const float bottom = box.center.y - std::fabs(box.size.y) * 0.5f;
        const float top = box.center.y + std::fabs(box.size.y) * 0.5f;
        // The range reaches an agent's height below the box, so ground with too little headroom
        // under it goes too. A box from 2.5 to 3.5 with an agent height of 2 clears surfaces from
        // 0.5 to 3.5. The box adds no ground of its own, so its top isn't walkable.
        rcMarkConvexPolyArea(&context, poly, 4, bottom - s.agentHeight, top, RC_NULL_AREA, *parts.compact);
    }
    Check(rcErodeWalkableArea(&context, cfg.walkableRadius, *parts.compact), "erosion");
    // The region split floods outwards from the cells farthest from an edge, so it needs this
    // field first.
    Check(rcBuildDistanceField(&context, *parts.compact), "the distance field");
    Check(rcBuildRegions(&context, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea), "regions");
    Check(rcBuildContours(&context, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours),
          "contours");
    Check(rcBuildPolyMesh(&context, *parts.contours, cfg.maxVertsPerPoly, *parts.polys), "polygons");
    // Adds height samples so that points on the mesh follow uneven ground more closely than the
    // flat polygons do.
    Check(rcBuildPolyMeshDetail(&context, *parts.polys, *parts.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                *parts.detail),
          "the detail mesh");
    rcPolyMesh& pm = *parts.polys;
    // Ground that passed the slope test can still vanish through the filters, obstacles, erosion
    // or the least region size.
    if (pm.npolys == 0) throw ArgumentException("The navigation mesh source has no walkable ground.");
    // Recast leaves the flags at 0, which the query filter would reject.
    for (int i = 0; i < pm.npolys; ++i)
        if (pm.areas[i] == RC_WALKABLE_AREA) pm.flags[i] = kWalkableFlag;

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = parts.detail->meshes;
    params.detailVerts = parts.detail->verts;
    params.detailVertsCount = parts.detail->nverts;
    params.detailTris = parts.detail->tris;
    params.detailTriCount = parts.detail->ntris;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    std::shared_ptr<NavMesh> mesh = FromParams(params, s);
    mesh->detour->key = Key(source, s);
    return mesh;
}

// Fills in what both builds share and makes the finished mesh. Detour copies the arrays into its
// own block, so the pointers in params need to last only for this call. The key is left for the
// caller to set.
std::shared_ptr<NavMesh> NavMesh::FromParams(dtNavMeshCreateParams& params, const NavMeshBuildSettings& s) {
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.cs = s.cellSize;
    params.ch = s.cellHeight;
    // The bounding volume tree lets box searches such as findNearestPoly skip most of the tile.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    Check(dtCreateNavMeshData(&params, &data, &dataSize), "the Detour data");

    std::shared_ptr<NavMesh> result(new NavMesh());
    Detour& d = *result->detour;
    d.settings = s;
    d.mesh = dtAllocNavMesh();
    // Once init succeeds the mesh owns the data; until then it belongs to this function, which
    // frees it before throwing.
    if (!d.mesh || dtStatusFailed(d.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Check(false, "the Detour mesh");
    }
    d.query = dtAllocNavMeshQuery();
    Check(d.query && dtStatusSucceed(d.query->init(d.mesh, kQueryNodes)), "the Detour query");
    d.filter.setIncludeFlags(kWalkableFlag);
    d.filter.setExcludeFlags(0);
    // Kept for Nearest, which uses these bounds to decide when its search box is large enough.
    rcVcopy(d.bmin, params.bmin);
    rcVcopy(d.bmax, params.bmax);
    d.polygons = params.polyCount;
    return result;
}

// ---------------------------------------------------------------- cache

namespace {

// Rejects bytes of another kind before anything else in them is read. A change to the header's
// layout needs a new value here.
constexpr char kCacheMagic[8] = {'G', 'V', 'X', 'N', 'A', 'V', '0', '1'};
// Magic, key, the data's size and the data's hash (Detour trusts the counts in its data).
constexpr std::size_t kCacheHeader = sizeof kCacheMagic + 2 * sizeof(std::uint64_t) + sizeof(std::uint32_t);

// FNV-1a over the bytes of each value, in order.
struct Hash {
    std::uint64_t value = 14695981039346656037ull;
    template <class T>
    void Add(const T& v) {
        // Hashes the raw bytes, so T must have no padding, and 0.0 and -0.0 give different
        // results.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof v; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void AddBytes(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

}  // namespace

// Covers every vertex, index, obstacle and setting in order, so the same ground with its triangles
// listed differently gets another key. A new setting that affects the build must be added here, or
// meshes cached under other values of it would still match.
std::uint64_t NavMesh::Key(const NavMeshSource& source, const NavMeshBuildSettings& s) {
    Hash h;
    h.Add(std::uint32_t{1});  // the build's version: change it when the build changes
    for (const Vector3& v : source.vertices) h.Add(v.x), h.Add(v.y), h.Add(v.z);
    for (int i : source.indices) h.Add(i);
    for (const NavMeshBox& b : source.obstacles)
        for (float f : {b.center.x, b.center.y, b.center.z, b.size.x, b.size.y, b.size.z, b.yawDegrees}) h.Add(f);
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError})
        h.Add(f);
    return h.value;
}

std::uint64_t NavMesh::SourceKey() const { return detour->key; }

// Writes a 28 byte header and then the tile: magic at 0, key at 8, size at 16, hash at 20, data
// from 28. The fields are packed without padding and the hash isn't aligned to 8 bytes, hence the
// memcpy calls.
std::vector<std::uint8_t> NavMesh::Cache() const {
    const std::uint64_t key = detour->key;
    // The cast picks the public const getTile; the other overload is private. The mesh was set up
    // from a single tile, so index 0 is the whole of it.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(detour->mesh)->getTile(0);
    std::vector<std::uint8_t> out(kCacheHeader + static_cast<std::size_t>(tile->dataSize));
    const auto size = static_cast<std::uint32_t>(tile->dataSize);
    std::memcpy(out.data(), kCacheMagic, sizeof kCacheMagic);
    std::memcpy(out.data() + sizeof kCacheMagic, &key, sizeof key);
    std::memcpy(out.data() + sizeof kCacheMagic + sizeof key, &size, sizeof size);
    std::memcpy(out.data() + kCacheHeader, tile->data, size);
    Hash contents;
    contents.AddBytes(out.data() + kCacheHeader, size);
    std::memcpy(out.data() + sizeof kCacheMagic + sizeof key + sizeof size, &contents.value, sizeof contents.value);
    return out;
}

// Returns nullptr on every mismatch or failure instead of throwing, so the caller can fall back to
// a build. Settings aren't stored in the cache, so s must be the ones the key was made from.
std::shared_ptr<NavMesh> NavMesh::FromCache(std::span<const std::uint8_t> cache, std::uint64_t key,
                                            const NavMeshBuildSettings& s) {
    // The length test comes first and keeps the header reads below, and the subtraction from the
    // cache size, in range.
    if (cache.size() < kCacheHeader || std::memcmp(cache.data(), kCacheMagic, sizeof kCacheMagic) != 0) return nullptr;
    std::uint64_t storedKey = 0;
    std::uint32_t size = 0;
    std::memcpy(&storedKey, cache.data() + sizeof kCacheMagic, sizeof storedKey);
    std::uint64_t storedHash = 0;
    std::memcpy(&size, cache.data() + sizeof kCacheMagic + sizeof storedKey, sizeof size);
    std::memcpy(&storedHash, cache.data() + sizeof kCacheMagic + sizeof storedKey + sizeof size, sizeof storedHash);
    // The size must account for every byte after the header: a cache of 1000 bytes has to say 972.
    // Detour reads a dtMeshHeader first, so less than that is refused.
    if (storedKey != key || size != cache.size() - kCacheHeader || size < sizeof(dtMeshHeader)) return nullptr;
    Hash contents;
    contents.AddBytes(cache.data() + kCacheHeader, size);
    if (contents.value != storedHash) return nullptr;
    // Allocated with Detour's allocator because the mesh will release it with dtFree. It has to be
    // a copy: Detour keeps the pointer and writes links into the block, while the span is
    // read-only and belongs to the caller.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, cache.data() + kCacheHeader, size);
    std::shared_ptr<NavMesh> result(new NavMesh());
    Detour& d = *result->detour;
    d.settings = s;
    d.mesh = dtAllocNavMesh();
    if (!d.mesh || dtStatusFailed(d.mesh->init(data, static_cast<int>(size), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
    }
    d.query = dtAllocNavMeshQuery();
    // On this return result destroys the mesh, and the tile data with it.
    if (!d.query || dtStatusFailed(d.query->init(d.mesh, kQueryNodes))) return nullptr;
    d.filter.setIncludeFlags(kWalkableFlag);
    d.filter.setExcludeFlags(0);
    // There are no build parameters here, so bounds and polygon count come from the tile's own
    // header.
    const dtMeshHeader& header = *static_cast<const dtNavMesh*>(d.mesh)->getTile(0)->header;
    rcVcopy(d.bmin, header.bmin);
    rcVcopy(d.bmax, header.bmax);
    d.polygons = header.polyCount;
    d.key = key;
    return result;
}

// ---------------------------------------------------------------- queries

const NavMeshBuildSettings& NavMesh::Settings() const { return detour->settings; }
Vector3 NavMesh::BoundsMin() const { return {detour->bmin[0], detour->bmin[1], detour->bmin[2]}; }
// Includes the headroom of the build, so it lies above the ground. Flat ground at 0 with agent
// height 2 and cell height 0.25 gives 0 + 2 + 1 + 8 * 0.25 = 5.
Vector3 NavMesh::BoundsMax() const { return {detour->bmax[0], detour->bmax[1], detour->bmax[2]}; }
int NavMesh::PolygonCount() const { return detour->polygons; }

std::optional<Vector3> NavMesh::ClosestPoint(const Vector3& point) const {
    dtPolyRef ref;
    float nearest[3];
    // Passing the address of x relies on x, y and z lying next to each other as three floats.
    if (!detour->Nearest(&point.x, ref, nearest)) return std::nullopt;
    return Vector3(nearest[0], nearest[1], nearest[2]);
}

std::optional<Vector3> NavMesh::SamplePosition(const Vector3& point, float maxDistance) const {
    dtPolyRef ref;
    float nearest[3];
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    if (!detour->NearestWithin(&point.x, extents, ref, nearest)) return std::nullopt;
    Vector3 found(nearest[0], nearest[1], nearest[2]);
    // The search used a box, whose corners lie beyond maxDistance. With a limit of 1, a hit offset
    // by 0.8 in x and in z is inside the box but 1.13 away, so it is refused.
    if (glm::length(found - point) > maxDistance) return std::nullopt;
    return found;
}

// Moves both ends onto the mesh, finds the chain of polygons between them and pulls it straight
// into corners, start and end included. An empty result means there is no path.
std::vector<Vector3> NavMesh::FindPath(const Vector3& from, const Vector3& to) const {
    std::vector<Vector3> corners;
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!detour->Nearest(&from.x, startRef, start) || !detour->Nearest(&to.x, endRef, end)) return corners;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int polyCount = 0;
    if (dtStatusFailed(detour->query->findPath(startRef, endRef, start, end, &detour->filter, polys.data(), &polyCount,
                                               kMaxPathPolys)) ||
        polyCount == 0)
        return corners;
    float target[3] = {end[0], end[1], end[2]};
    // When the end can't be reached, Detour still succeeds with a chain to the polygon it found
    // nearest to it. The path then stops at the point of that last polygon closest to the end.
    if (polys[static_cast<std::size_t>(polyCount - 1)] != endRef)
        detour->query->closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], end, target, nullptr);
    std::vector<float> straight(kMaxPathPolys * 3);
    int count = 0;
    // The status isn't looked at: count stays 0 if the call fails, and if the buffer fills up it
    // holds the corners that fitted.
    detour->query->findStraightPath(start, target, polys.data(), polyCount, straight.data(), nullptr, nullptr, &count,
                                    kMaxPathPolys);
    for (int i = 0; i < count; ++i)
        corners.emplace_back(straight[static_cast<std::size_t>(i) * 3], straight[static_cast<std::size_t>(i) * 3 + 1],
                             straight[static_cast<std::size_t>(i) * 3 + 2]);
    return corners;
}

}  // namespace Engine
