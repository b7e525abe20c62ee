/*
 * Start measures a quad and parts the two kinds: a small one joins the ShadowPlanes index, a main
 * one hides its renderer behind a child mesh and runs Absorb. Each pass of Absorb asks Near for
 * candidates, hides those that touch, and rebuilds the mesh from the unstretched extents, so it
 * shrinks back once a quad has left. The index holds bare pointers, which OnDestroy has to take
 * out.
 */
#include "gameplay/world/ShadowPlane.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/SceneObject.h"

namespace Tessaloom::Gorvex::Gameplay {

namespace {
// Half size of each built-in primitive in its own frame.
Engine::Vector3 PrimitiveHalfSize(Engine::MeshKind mesh) {
    switch (mesh) {
        case Engine::MeshKind::Plane: return {5, 0, 5};
        case Engine::MeshKind::Quad: return {0.5f, 0.5f, 0};
        case Engine::MeshKind::Cylinder:
        case Engine::MeshKind::Capsule: return {0.5f, 1, 0.5f};
        default: return {0.5f, 0.5f, 0.5f};
    }
}
}  // namespace

QuadMesh QuadMesh::Generate(float minX, float minZ, float maxX, float maxZ) {
    QuadMesh m;
    m.vertices = {{minX, 0, minZ}, {maxX, 0, minZ}, {minX, 0, maxZ}, {maxX, 0, maxZ}};
    m.normals.assign(4, Engine::kUp);
    m.uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Clockwise seen from above, so the quad faces up.
    m.triangles = {0, 2, 1, 2, 3, 1};
    m.boundsMin = {minX, 0, minZ};
    m.boundsMax = {maxX, 0, maxZ};
    return m;
}

ShadowPlane::ShadowPlane(bool isMainPlain, bool isStaticPlane, Engine::MeshRenderer& meshRenderer)
    : isMainPlain(isMainPlain), isStaticPlane(isStaticPlane), meshRenderer(&meshRenderer) {}

Engine::Vector3 ShadowPlane::RendererCenter() const { return meshRenderer->transform().Position(); }

// Takes half the size of the upright world box around the primitive's eight corners, so turning a
// quad widens it: a Plane at scale 1 turned 45 degrees about the vertical gives 5 * 0.707 + 5 *
// 0.707, about 7.07, along x and z.
Engine::Vector3 ShadowPlane::RendererExtents() const {
    const Engine::Vector3 half = PrimitiveHalfSize(meshRenderer->Mesh());
    const Engine::Matrix4& toWorld = meshRenderer->transform().LocalToWorld();
    Engine::Vector3 lo(1e30f), hi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        const Engine::Vector3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                    (corner & 4) ? half.z : -half.z);
        const Engine::Vector3 p = Engine::Vector3(toWorld * Engine::Vector4(local, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (hi - lo) * 0.5f;
}

// The main quad answers with the extents Start measured, not with its stretched mesh; if the
// stretch counted, a pass could reach further than the one before and keep quads that have left.
GroundBounds ShadowPlane::Bounds() const {
    const Engine::Vector3 center = isMainPlain ? thisTransform->Position() : RendererCenter();
    const Engine::Vector3 half = isMainPlain ? extents : RendererExtents();
    return {center.x - half.x, center.x + half.x, center.z - half.z, center.z + half.z};
}

bool ShadowPlane::SurelyApart(const GroundBounds& other) const {
    // The renderer's corners reach at most this far from its centre along x and z (the
    // same sums the corner-by-corner bounds come to), with a little room for rounding.
    const Engine::Vector3 half = PrimitiveHalfSize(meshRenderer->Mesh());
    const Engine::Matrix4& m = meshRenderer->transform().LocalToWorld();
    // Columns 0 to 2 of the matrix are the local axes in world space and column 3 is the position,
    // so m[1][0] is how far local y leans along world x.
    const float reachX = std::abs(m[0][0]) * half.x + std::abs(m[1][0]) * half.y + std::abs(m[2][0]) * half.z;
    const float reachZ = std::abs(m[0][2]) * half.x + std::abs(m[1][2]) * half.y + std::abs(m[2][2]) * half.z;
    const float reach = std::max(reachX, reachZ) * 1.001f + 1e-3f;
    const float x = m[3][0], z = m[3][2];
    return x - reach > other.maxX || other.minX > x + reach || z - reach > other.maxZ || other.minZ > z + reach;
}

float ShadowPlane::MinX() const { return Bounds().minX; }
float ShadowPlane::MaxX() const { return Bounds().maxX; }
float ShadowPlane::MinZ() const { return Bounds().minZ; }
float ShadowPlane::MaxZ() const { return Bounds().maxZ; }

void ShadowPlane::Start() {
    thisTransform = &transform();
    offset = thisTransform->LocalPosition();
    rotation = thisTransform->LocalRotation();
    // Measured while the transform still has its scale. The main quad resets it to 1 below,
    // because the child mesh is sized from these extents and would otherwise be scaled twice.
    extents = RendererExtents();
    Place();
    if (!isMainPlain) {
        scene().Service<ShadowPlanes>().Add(*this);
    } else {
        thisTransform->SetLocalRotation(Engine::IdentityRotation());
        thisTransform->SetLocalScale({1, 1, 1});
        rotation = Engine::IdentityRotation();
        // The renderer draws built-in primitives: a child plane stands for the generated mesh.
        Engine::SceneObject& drawn = scene().CreateObject("ShadowMesh", thisTransform);
        drawn.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Plane, meshRenderer->GetColor());
        generated = &drawn;
        meshRenderer->SetVisible(false);
        ApplyMesh(QuadMesh::Generate(-extents.x, -extents.z, extents.x, extents.z));
    }
    started = true;
    if (isMainPlain) StartRoutine(Absorb());
}

void ShadowPlane::OnEnable() {
    if (isMainPlain && started) StartRoutine(Absorb());
}

void ShadowPlane::OnDestroy() {
    if (auto* planes = scene().FindService<ShadowPlanes>()) planes->Remove(*this);
}

void ShadowPlane::LateUpdate() {
    // Only moving small quads have per-frame work; the others leave the late-update list.
    if (isStaticPlane || isMainPlain) {
        Component::LateUpdate();
        return;
    }
    // Where a shadow lies matters to the picture alone: a run nobody watches leaves it
    // where its object carries it.
    if (const auto* world = scene().FindService<Engine::RenderWorld>(); world && !world->Presented()) return;
    Place();
}

// Adds the offset to the parent's position without turning or scaling it: a parent at (10, 0, 4)
// with offset (1, 0, 0) gives (11, 0, 4) whichever way it faces.
void ShadowPlane::Place() {
    if (isStaticPlane) return;
    thisTransform->SetRotation(rotation);
    Engine::Transform* parent = thisTransform->Parent();
    thisTransform->SetPosition((parent ? parent->Position() : Engine::Vector3(0, 0, 0)) + offset);
}

void ShadowPlane::ApplyMesh(QuadMesh mesh) {
    meshFilter = std::move(mesh);
    if (!generated) return;
    const Engine::Vector3 size = meshFilter.boundsMax - meshFilter.boundsMin;
    // The drawn Plane is 10 wide at scale 1, hence the division. A mesh from -5 to 8 along x is 13
    // wide: the child sits at 1.5 with scale 1.3.
    Engine::Transform& t = generated->transform();
    t.SetLocalPosition((meshFilter.boundsMin + meshFilter.boundsMax) * 0.5f);
    t.SetLocalScale({size.x / 10, 1, size.z / 10});
}

Engine::Routine ShadowPlane::Absorb() {
    std::vector<ShadowPlane*> near, hidden;
    while (true) {
        float minX = -extents.x, maxX = extents.x, minZ = -extents.z, maxZ = extents.z;
        // Bounds once a pass for each quad: a small quad's come from its renderer's corners.
        const GroundBounds own = Bounds();
        ShadowPlanes& planes = scene().Service<ShadowPlanes>();
        // The quads left out lie apart and are shown already: only these can change.
        planes.Near(own, near);
        hidden.clear();
        for (ShadowPlane* small : near) {
            // Most small quads are far away: those need no exact bounds.
            if (small->SurelyApart(own)) {
                if (!small->meshRenderer->Visible()) small->meshRenderer->SetVisible(true);
                continue;
            }
            const GroundBounds b = small->Bounds();
            // Edges that only meet count as touching: with own.maxX and b.minX both 5 the test
            // fails and the quad is absorbed.
            const bool apart = own.minX > b.maxX || b.minX > own.maxX || own.minZ > b.maxZ || b.minZ > own.maxZ;
            if (apart) {
                if (!small->meshRenderer->Visible()) small->meshRenderer->SetVisible(true);
                continue;
            }
            small->meshRenderer->SetVisible(false);
            hidden.push_back(small);
            // The overhang is added to the main quad's half size, which gives an edge relative to
            // its centre. With extents 5 at x = 20, own.minX is 15; a small quad reaching 13
            // overhangs by 2, so minX becomes -7. The farthest overhang on each side wins.
            if (own.minX > b.minX) minX = std::min(minX, -extents.x - (own.minX - b.minX));
            if (own.maxX < b.maxX) maxX = std::max(maxX, (b.maxX - own.maxX) + extents.x);
            if (own.minZ > b.minZ) minZ = std::min(minZ, -extents.z - (own.minZ - b.minZ));
            if (own.maxZ < b.maxZ) maxZ = std::max(maxZ, (b.maxZ - own.maxZ) + extents.z);
        }
        // Passes a copy, as the next pass clears and refills the local list. Without it, a static
        // quad hidden now and then moved far off would not come back from Near and would stay
        // invisible.
        planes.SetHidden(hidden);
        ApplyMesh(QuadMesh::Generate(minX, minZ, maxX, maxZ));
        co_await Engine::WaitForSeconds(kRefreshPeriod);
    }
}

// ---------------------------------------------------------------- the index of small quads

namespace {
// Cells a static quad may span before it is kept outside the grid, and a main quad before
// its pass looks at every static quad instead of at its cells.
constexpr int kMaxCellsAcross = 16;
constexpr int kMaxCellsLookedAt = 64;

bool CellsOf(const GroundBounds& b, int across, int& minX, int& maxX, int& minZ, int& maxZ) {
    const float limit = ShadowPlanes::kCellSize * 1e6f;
    for (float v : {b.minX, b.maxX, b.minZ, b.maxZ})
        if (!(std::abs(v) < limit)) return false;  // also not a number
    // floor rather than a plain cast, which would round towards zero and put -3 and 3 in the same
    // cell: bounds from -3 to 9 cover cells -1 to 1.
    minX = static_cast<int>(std::floor(b.minX / ShadowPlanes::kCellSize));
    maxX = static_cast<int>(std::floor(b.maxX / ShadowPlanes::kCellSize));
    minZ = static_cast<int>(std::floor(b.minZ / ShadowPlanes::kCellSize));
    maxZ = static_cast<int>(std::floor(b.maxZ / ShadowPlanes::kCellSize));
    return maxX >= minX && maxZ >= minZ && maxX - minX < across && maxZ - minZ < across;
}

// Fills the gap with the last entry, so the order of a list is not kept.
void Drop(std::vector<ShadowPlane*>& list, const ShadowPlane* plane) {
    auto it = std::find(list.begin(), list.end(), plane);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}
}  // namespace

std::uint64_t ShadowPlanes::Key(int x, int z) {
    // The casts to 32 bits come first: a negative z widened directly would fill the upper half
    // with ones and wipe out x. Key(-1, 2) is 0xFFFFFFFF00000002.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
}

void ShadowPlanes::Add(ShadowPlane& plane) {
    if (plane.registered) return;
    plane.registered = true;
    ++count;
    if (!plane.isStaticPlane) {
        moving.push_back(&plane);
        return;
    }
    Place(plane);
    // From here on a move of the quad, or of anything above it, lists it for the next pass.
    plane.transform().Watch(Engine::kChannelShadows);
}

void ShadowPlanes::Remove(ShadowPlane& plane) {
    if (!plane.registered) return;
    plane.registered = false;
    --count;
    // The next Near would otherwise hand out a pointer to a destroyed quad.
    Drop(hidden, &plane);
    if (!plane.isStaticPlane) {
        Drop(moving, &plane);
        return;
    }
    Unfile(plane);
    plane.transform().Unwatch(Engine::kChannelShadows);
}

void ShadowPlanes::Place(ShadowPlane& plane) {
    int minX, maxX, minZ, maxZ;
    const bool fits = CellsOf(plane.Bounds(), kMaxCellsAcross, minX, maxX, minZ, maxZ);
    // A move within the same cells needs no refiling. A loose quad is ruled out because its cell
    // fields are left over from an earlier filing or were never set.
    if (fits && plane.filed && !plane.isLoose && minX == plane.cellMinX && maxX == plane.cellMaxX &&
        minZ == plane.cellMinZ && maxZ == plane.cellMaxZ)
        return;
    Unfile(plane);
    plane.filed = true;
    plane.isLoose = !fits;
    if (!fits) {
        loose.push_back(&plane);
        return;
    }
    plane.cellMinX = minX, plane.cellMaxX = maxX, plane.cellMinZ = minZ, plane.cellMaxZ = maxZ;
    for (int x = minX; x <= maxX; ++x)
        for (int z = minZ; z <= maxZ; ++z) cells[Key(x, z)].push_back(&plane);
}

void ShadowPlanes::Unfile(ShadowPlane& plane) {
    if (!plane.filed) return;
    plane.filed = false;
    if (plane.isLoose) {
        Drop(loose, &plane);
        return;
    }
    // Goes by the cells stored when the quad was filed, as its current bounds may already lie in
    // others.
    for (int x = plane.cellMinX; x <= plane.cellMaxX; ++x)
        for (int z = plane.cellMinZ; z <= plane.cellMaxZ; ++z) {
            auto it = cells.find(Key(x, z));
            if (it == cells.end()) continue;
            Drop(it->second, &plane);
            if (it->second.empty()) cells.erase(it);
        }
}

void ShadowPlanes::TakeChanges() {
    std::vector<Engine::SceneObject*>& changed = scene.Changed(Engine::kChannelShadows);
    for (Engine::SceneObject* object : changed) {
        object->transform().ClearChanged(Engine::kChannelShadows);
        for (ShadowPlane* plane : object->GetComponents<ShadowPlane>())
            if (plane->registered && plane->isStaticPlane) Place(*plane);
    }
    changed.clear();
}

void ShadowPlanes::Near(const GroundBounds& bounds, std::vector<ShadowPlane*>& out) {
    // Refiling comes before the lookup, or a static quad moved since the last pass would be sought
    // in its old cells.
    TakeChanges();
    out.clear();
    // The marks start at 0 and the first pass is 1, so a new quad is not mistaken for one already
    // taken. The mark yields a quad once even when it spans several cells or is also in the hidden
    // list.
    ++pass;
    auto take = [&](ShadowPlane* plane) {
        if (plane->takenInPass == pass) return;
        plane->takenInPass = pass;
        out.push_back(plane);
    };
    for (ShadowPlane* plane : moving) take(plane);
    for (ShadowPlane* plane : loose) take(plane);
    for (ShadowPlane* plane : hidden) take(plane);
    int minX, maxX, minZ, maxZ;
    if (!CellsOf(bounds, kMaxCellsLookedAt, minX, maxX, minZ, maxZ)) {
        // A main quad too large for a look at its cells: every static quad.
        for (auto& [key, list] : cells)
            for (ShadowPlane* plane : list) take(plane);
        return;
    }
    for (int x = minX; x <= maxX; ++x)
        for (int z = minZ; z <= maxZ; ++z) {
            auto it = cells.find(Key(x, z));
            if (it == cells.end()) continue;
            for (ShadowPlane* plane : it->second) take(plane);
        }
}

}  // namespace Tessaloom::Gorvex::Gameplay
