/*
 * Finds overlapping volumes and reports when overlaps begin and end. Changed transforms and
 * setters mark colliders dirty; Sync recomputes their world shapes and puts them in a hash grid
 * over the x-z plane. AfterMovement then compares each dirty collider's overlaps with its previous
 * partners, queues the differences and delivers them as callbacks. Partner lists are symmetric: if
 * a lists b, then b lists a, and code that changes one side must change the other. Queries run
 * Sync too, but leave the pair updates to the frame step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Guard.h"
#include "engine/navigation/NavigationCrowd.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

namespace {

// A volume covering more cells than this is not binned; every query looks at it.
constexpr int kLargeCells = 256;
constexpr float kCellLimit = 1.0e9f;  // within int

// A destroy request on an ancestor counts as well, since it takes the whole branch with it.
bool Gone(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->Parent())
        if (t->sceneObject().DestroyRequested()) return true;
    return false;
}

int CellOf(float coordinate, float inverseCell) {
    // Clamped so that absurd coordinates still make a valid (if crowded) cell;
    // floor by hand, as std::floor is a library call without SSE4.1.
    const float x = std::clamp(coordinate * inverseCell, -kCellLimit, kCellLimit);
    // The cast rounds towards zero, which is one too high for negative fractions: -2.5 becomes -2,
    // and as -2.5 < -2 the result is -3. An exact -2 stays -2.
    const int truncated = static_cast<int>(x);
    return truncated - (x < static_cast<float>(truncated));
}

// World shape of a volume, whichever kind.
struct Shape {
    Collider::ShapeKind kind;
    Vector3 center;
    // Borrowed, so the array must outlive the shape. Only boxes use axes and half; only spheres
    // use radius.
    const Vector3* axes;
    Vector3 half;
    float radius;
};

// Compares squares to spare the root. Touching counts as overlapping, here and in the other tests.
bool SphereSphere(const Shape& a, const Shape& b) {
    Vector3 d = a.center - b.center;
    float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
}

bool SphereBox(const Shape& sphere, const Shape& box) {
    Vector3 d = sphere.center - box.center;
    Vector3 closest = box.center;
    for (int i = 0; i < 3; ++i) {
        // The offset along each box axis, limited to the box, gives the box's point nearest to the
        // sphere. With half size 1 and a centre 3 away along an axis, t is 1 and the gap 2, so a
        // radius of 2 just touches. A centre inside the box gives a gap of 0.
        float t = std::clamp(glm::dot(d, box.axes[i]), -box.half[i], box.half[i]);
        closest += box.axes[i] * t;
    }
    Vector3 e = sphere.center - closest;
    return glm::dot(e, e) <= sphere.radius * sphere.radius;
}

// Separating axes of two oriented boxes: 3 + 3 face normals, 9 edge crosses.
bool BoxBox(const Shape& a, const Shape& b) {
    constexpr float kEpsilon = 1e-6f;  // keeps near-parallel edge axes from false separation
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The axes of b as seen from a, so that the tests below can work in a's frame.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
        }
    Vector3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const Vector3& ea = a.half;
    const Vector3& eb = b.half;
    // Along a face normal of a, its own reach is its half size and b's is the sum of its projected
    // half sizes. A centre distance beyond both means a gap, and one gap is enough to rule out
    // overlap.
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    // Each axis here is the cross product of an edge of a and one of b. It is not normalised, as
    // both sides of the comparison scale with its length.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool Overlap(const Shape& a, const Shape& b) {
    using K = Collider::ShapeKind;
    if (a.kind == K::Sphere) return b.kind == K::Sphere ? SphereSphere(a, b) : SphereBox(a, b);
    // Overlap is symmetric, so the arguments are swapped to give SphereBox its sphere first.
    return b.kind == K::Sphere ? SphereBox(b, a) : BoxBox(a, b);
}

}  // namespace

// The crowd moves agents in its AfterMovement; creating it first makes it run
// before this world looks at the frame's movement.
PhysicsWorld::PhysicsWorld(Scene& scene) : scene(scene) {
    scene.Service<NavigationCrowd>();
    // The bucket count must be a power of two because bucketMask is the count minus one; the
    // growth by four in Add keeps it so.
    Rehash(4096);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders and bodies may outlive the world; with the pointer cleared they no longer try to
    // leave it.
    for (Collider* c : all) {
        c->world = nullptr;
        c->partners.clear();
    }
    bodies.ForEachValue([](RigidBody* body) { body->world = nullptr; });
}

// ---------------------------------------------------------------- the object tables

template <class V>
std::pair<V**, bool> PhysicsWorld::ObjectTable<V>::Insert(const SceneObject* key, V* value) {
    if ((count + 1) * 2 > slots.size()) Grow();  // at most half full keeps probes short
    std::size_t i = Home(key);
    // Linear probing ends at the key or a free slot, and the load limit guarantees a free one. An
    // existing value is returned, not replaced. The pointer handed out lasts only until the table
    // next grows or erases.
    for (; slots[i].key; i = (i + 1) & mask)
        if (slots[i].key == key) return {&slots[i].value, false};
    slots[i] = Slot{key, value};
    ++count;
    return {&slots[i].value, true};
}

// Removes a key without leaving a marker, by moving later entries of the same run up. Just
// emptying the slot would cut the probe for keys behind it.
template <class V>
void PhysicsWorld::ObjectTable<V>::Erase(const SceneObject* key) {
    std::size_t hole = IndexOf(key);
    if (hole == kAbsent) return;
    slots[hole] = {};
    --count;
    // Pull later members of the run back into the hole when their home is not
    // between the hole and where they sit, so every key stays reachable from its home.
    for (std::size_t j = (hole + 1) & mask; slots[j].key; j = (j + 1) & mask) {
        const std::size_t home = Home(slots[j].key);
        // The second form handles a run that wraps past the end. With 16 slots, hole 15 and j 1,
        // an entry with home 0 stays, while one with home 15 moves into the hole.
        const bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (stays) continue;
        slots[hole] = slots[j];
        slots[j] = {};
        hole = j;
    }
}

template <class V>
void PhysicsWorld::ObjectTable<V>::Grow() {
    std::vector<Slot> old = std::move(slots);
    // Starting at 16 and doubling keeps the size a power of two, as the mask needs.
    slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    mask = slots.size() - 1;
    for (const Slot& s : old)
        if (s.key) {
            // The keys are known to differ, so a free slot is all that is looked for.
            std::size_t i = Home(s.key);
            while (slots[i].key) i = (i + 1) & mask;
            slots[i] = s;
        }
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider& c) {
    if (c.world) return;
    c.world = this;
    // When the stamps wrap, only registered colliders have their marks cleared; one from an
    // earlier registration could match by chance.
    c.pairMark = 0;
    c.allIndex = static_cast<int>(all.size());
    all.push_back(&c);
    SceneObject& object = c.sceneObject();
    auto [first, inserted] = objectColliders.Insert(&object, &c);
    // The first collider starts watching the object's transform; later ones go to the head of the
    // object's chain and share that watch.
    if (inserted) {
        c.nextOnObject = nullptr;
        object.transform().Watch(kChannelPhysics);
    } else {
        c.nextOnObject = *first;
        *first = &c;
    }
    MarkDirty(c);
    // Plenty of buckets keeps unrelated cells from sharing one.
    if (all.size() * 2 > buckets.size()) Rehash(buckets.size() * 4);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world != this) return;
    SceneObject& object = c.sceneObject();
    // A destroyed object leaves without a word: nobody may be called with it.
    const bool silent = Gone(object);
    // Takes c out of its partners' lists as well, which would otherwise keep a pointer to it.
    for (Collider* p : c.partners) {
        std::erase(p->partners, &c);
        if (!silent) Queue(c, *p, false);
    }
    c.partners.clear();
    Unbin(c);
    if (c.large) {
        std::erase(large, &c);
        c.large = false;
    }
    if (c.dirty) {
        std::erase(dirty, &c);
        c.dirty = false;
    }
    c.shapeStale = false;
    // The last collider fills the gap, so removal needs no search. If c is itself the last, this
    // assigns it to its own place, which is why its index is reset only afterwards.
    Collider* last = all.back();
    all[static_cast<std::size_t>(c.allIndex)] = last;
    last->allIndex = c.allIndex;
    all.pop_back();
    c.allIndex = -1;
    if (Collider** first = objectColliders.Find(&object)) {
        if (*first == &c) {
            *first = c.nextOnObject;
        } else {
            for (Collider* p = *first; p; p = p->nextOnObject)
                if (p->nextOnObject == &c) {
                    p->nextOnObject = c.nextOnObject;
                    break;
                }
        }
        // The transform is watched as long as one collider remains on the object.
        if (!*first) {
            objectColliders.Erase(&object);
            object.transform().Unwatch(kChannelPhysics);
        }
    }
    c.nextOnObject = nullptr;
    c.body = nullptr;
    c.world = nullptr;
}

// The two flags end at different times. Sync clears shapeStale, perhaps in the middle of a frame
// for a query, while dirty stays set until AfterMovement has updated the pairs. The dirty flag
// also keeps a collider from being listed twice.
void PhysicsWorld::MarkDirty(Collider& c) {
    c.shapeStale = true;
    if (!c.dirty) {
        c.dirty = true;
        dirty.push_back(&c);
    }
}

void PhysicsWorld::AddBody(RigidBody& body) {
    if (body.world) return;
    body.world = this;
    SceneObject& object = body.sceneObject();
    // The table keeps the first body of an object. A second one is registered but changes no
    // collider's body until it takes over in RemoveBody.
    if (bodies.Insert(&object, &body).second) BodiesChangedUnder(object);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    if (body.world != this) return;
    body.world = nullptr;
    SceneObject& object = body.sceneObject();
    RigidBody** found = bodies.Find(&object);
    // A body that was not the one in the table had no colliders attached, so nothing else changes.
    if (!found || *found != &body) return;
    bodies.Erase(&object);
    // A second body on the same object takes over.
    for (RigidBody* other : object.GetComponents<RigidBody>())
        if (other != &body && other->world == this) {
            bodies.Insert(&object, other);
            break;
        }
    if (!Gone(object)) BodiesChangedUnder(object);
}

// Colliders take their body from the nearest ancestor, so a change here can reach the whole
// branch. Those with a nearer body are marked too, and their lookup gives the same body again.
void PhysicsWorld::BodiesChangedUnder(SceneObject& root) {
    if (Collider** first = objectColliders.Find(&root))
        for (Collider* c = *first; c; c = c->nextOnObject) MarkDirty(*c);
    for (Transform* child : root.transform().Children()) BodiesChangedUnder(child->sceneObject());
}

RigidBody* PhysicsWorld::FindBody(SceneObject& object) const {
    if (bodies.Empty()) return nullptr;
    for (Transform* t = &object.transform(); t; t = t->Parent())
        if (RigidBody* body = bodies.Get(&t->sceneObject())) return body;
    return nullptr;
}

// ---------------------------------------------------------------- the grid

void PhysicsWorld::SetCellSize(float value) {
    // The negated test also refuses NaN.
    if (!(value > 0)) throw ArgumentOutOfRangeException("value", "The cell size must be positive.");
    cellSize = value;
    inverseCell = 1.0f / value;
    // An eighth of a cell on each side: with cells of 4 units a collider can move 0.5 before its
    // entries need updating.
    looseMargin = value * 0.125f;
    // Everything is binned afresh by the next Sync. The flags must fall together with the buckets,
    // or Bin would take the old loose bounds as still valid and skip the collider.
    for (auto& bucket : buckets) bucket = {};
    large.clear();
    for (Collider* c : all) {
        c->binned = false;
        c->large = false;
        MarkDirty(*c);
    }
}

// Rebuilds the entries from the values stored at the last binning, not the current bounds or
// trigger flag, which may have changed since and wait for their own update.
void PhysicsWorld::Rehash(std::size_t bucketCount) {
    buckets.assign(bucketCount, {});
    bucketMask = static_cast<std::uint32_t>(bucketCount - 1);
    for (Collider* c : all)
        if (c->binned)
            for (int cz = c->cellZ0; cz <= c->cellZ1; ++cz)
                for (int cx = c->cellX0; cx <= c->cellX1; ++cx)
                    ListOf(Bucket(cx, cz), *c).push_back(
                        Entry{c, c->looseMinX, c->looseMaxX, c->looseMinZ, c->looseMaxZ, c->binnedBody, c->binnedTrigger,
                              c->cellX0, c->cellZ0});
}

void PhysicsWorld::Bin(Collider& c) {
    // The entries still serve while the true bounds lie inside the loose ones and neither the
    // trigger flag nor the body has changed, since entries carry copies of both.
    if (c.binned && c.binnedTrigger == c.trigger && c.binnedBody == c.body && c.minX >= c.looseMinX &&
        c.maxX <= c.looseMaxX && c.minZ >= c.looseMinZ && c.maxZ <= c.looseMaxZ)
        return;
    const float looseMinX = c.minX - looseMargin, looseMaxX = c.maxX + looseMargin;
    const float looseMinZ = c.minZ - looseMargin, looseMaxZ = c.maxZ + looseMargin;
    int x0 = CellOf(looseMinX, inverseCell), x1 = CellOf(looseMaxX, inverseCell);
    int z0 = CellOf(looseMinZ, inverseCell), z1 = CellOf(looseMaxZ, inverseCell);
    // Clamped coordinates can span two billion cells per axis, so the product needs 64 bits. A
    // range of 16 by 16 cells is still binned; 16 by 17 makes 272 and goes to the large list.
    const long long cells = (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1);
    if (cells > kLargeCells) {
        Unbin(c);
        if (!c.large) {
            c.large = true;
            large.push_back(&c);
        }
        return;
    }
    if (c.large) {
        std::erase(large, &c);
        c.large = false;
    }
    const Entry entry{&c, looseMinX, looseMaxX, looseMinZ, looseMaxZ, c.body, c.trigger, x0, z0};
    // With the same cells and the same trigger flag the collider stays in the same lists, and its
    // entry can be rewritten in place.
    const bool sameCells = c.binned && c.binnedTrigger == c.trigger && x0 == c.cellX0 && x1 == c.cellX1 &&
                           z0 == c.cellZ0 && z1 == c.cellZ1;
    if (sameCells) {
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx)
                for (Entry& e : ListOf(Bucket(cx, cz), c))
                    if (e.collider == &c) {
                        e = entry;
                        break;
                    }
    } else {
        // Must run before the cell range is overwritten, as it finds the old entries by it.
        Unbin(c);
        c.cellX0 = x0;
        c.cellX1 = x1;
        c.cellZ0 = z0;
        c.cellZ1 = z1;
        c.binnedTrigger = c.trigger;
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx) ListOf(Bucket(cx, cz), c).push_back(entry);
        c.binned = true;
    }
    // These must match what the entries hold: the early return above tests against them and Rehash
    // copies them.
    c.looseMinX = looseMinX;
    c.looseMaxX = looseMaxX;
    c.looseMinZ = looseMinZ;
    c.looseMaxZ = looseMaxZ;
    c.binnedBody = c.body;
}

void PhysicsWorld::Unbin(Collider& c) {
    if (!c.binned) return;
    for (int cz = c.cellZ0; cz <= c.cellZ1; ++cz)
        for (int cx = c.cellX0; cx <= c.cellX1; ++cx) {
            auto& bucket = ListOf(Bucket(cx, cz), c);
            // One entry goes per cell visited, so a bucket shared by two of the cells loses both
            // of its entries. The order within a bucket carries no meaning, which allows the last
            // entry to fill the gap.
            auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) { return e.collider == &c; });
            if (it != bucket.end()) {
                *it = bucket.back();
                bucket.pop_back();
            }
        }
    c.binned = false;
}

// Calls f at most once for each collider whose bounds may meet the query in x and z. Grid bounds
// are loose and height is not looked at, so f has to do the exact test. The accept filter runs on
// the entry first.
template <class A, class F>
void PhysicsWorld::ForCandidates(const Query& q, bool everything, A&& accept, F&& f) {
    // A collider is visited when its mark equals the stamp, so no marks need clearing between
    // queries. After a wrap to 0 old marks could match again, hence the reset.
    if (++visitStamp == 0) {
        for (Collider* c : all) c->visit = 0;
        visitStamp = 1;
    }
    const std::uint32_t stamp = visitStamp;
    auto consider = [&](const Entry& e) {
        if (e.minX > q.maxX || e.maxX < q.minX || e.minZ > q.maxZ || e.maxZ < q.minZ || !accept(e)) return;
        Collider* c = e.collider;
        if (c->visit == stamp) return;
        c->visit = stamp;
        f(*c);
    };
    // For colliders not read from the grid. Their lists mix triggers and solids, so the choice
    // made by separate lists in a cell is made here.
    auto considerCollider = [&](Collider& c) {
        if (c.trigger ? q.triggers : q.solids) consider(Entry{&c, c.minX, c.maxX, c.minZ, c.maxZ, c.body, c.trigger, 0, 0});
    };
    int x0 = CellOf(q.minX, inverseCell), x1 = CellOf(q.maxX, inverseCell);
    int z0 = CellOf(q.minZ, inverseCell), z1 = CellOf(q.maxZ, inverseCell);
    // Beyond this many cells, going through all colliders once replaces the walk over the cells.
    if (everything || (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1) > kLargeCells) {
        for (Collider* c : all) considerCollider(*c);
        return;
    }
    // A collider found in several cells counts only in the cell holding the low
    // corner of where its bounds and the query's meet, so most duplicates are
    // dropped before touching the collider; the stamp catches the rest (cells
    // sharing a bucket). That cell is the later of the two first cells, as the
    // cell of a coordinate only grows with it.
    auto scan = [&](const std::vector<Entry>& list, int cx, int cz) {
        for (const Entry& e : list) {
            if (e.minX > q.maxX || e.maxX < q.minX || e.minZ > q.maxZ || e.maxZ < q.minZ) continue;
            // A collider in cells 3 to 6 and a query over 5 to 8 meet in cells 5 and 6; the larger
            // first cell is 5, so the entry counts there only.
            if (std::max(e.cellX0, x0) != cx || std::max(e.cellZ0, z0) != cz) continue;
            consider(e);
        }
    };
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            Cell& cell = Bucket(cx, cz);
            if (q.triggers) scan(cell.triggers, cx, cz);
            if (q.solids) scan(cell.solids, cx, cz);
        }
    // Large colliders are in no cell, so they are tried on each walk over the grid.
    for (Collider* c : large) considerCollider(*c);
}

void PhysicsWorld::UpdateShape(Collider& c) {
    c.body = FindBody(c.sceneObject());
    const Matrix4& m = c.transform().LocalToWorld();
    c.worldCenter = Vector3(m * Vector4(c.center, 1.0f));
    float lengths[3];
    // The lengths of the matrix columns are the world scale along each local axis.
    for (int i = 0; i < 3; ++i) lengths[i] = glm::length(Vector3(m[i]));
    if (c.kind == Collider::ShapeKind::Sphere) {
        // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1, 3, 2) becomes 1.5.
        float r = std::fabs(c.extent.x) * std::max({lengths[0], lengths[1], lengths[2]});
        c.worldRadius = r;
        c.minX = c.worldCenter.x - r;
        c.maxX = c.worldCenter.x + r;
        c.minY = c.worldCenter.y - r;
        c.maxY = c.worldCenter.y + r;
        c.minZ = c.worldCenter.z - r;
        c.maxZ = c.worldCenter.z + r;
    } else {
        static const Vector3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        Vector3 reach(0);
        for (int i = 0; i < 3; ++i) {
            // An axis scaled to nothing has no direction, so a unit axis stands in and the
            // division by zero is avoided; its half size is practically 0.
            c.axes[i] = lengths[i] > 1e-12f ? Vector3(m[i]) / lengths[i] : kAxes[i];
            c.halfExtents[i] = std::fabs(c.extent[i]) * lengths[i];
            // Adds up how far the box reaches along each world axis. Half sizes (2, 1, 1) turned
            // 45 degrees about y reach 0.707 * 2 + 0.707 * 1, about 2.12, in x.
            reach += glm::abs(c.axes[i]) * c.halfExtents[i];
        }
        c.minX = c.worldCenter.x - reach.x;
        c.maxX = c.worldCenter.x + reach.x;
        c.minY = c.worldCenter.y - reach.y;
        c.maxY = c.worldCenter.y + reach.y;
        c.minZ = c.worldCenter.z - reach.z;
        c.maxZ = c.worldCenter.z + reach.z;
    }
    // Comes last, since binning reads both the bounds and the body set above.
    Bin(c);
}

// ---------------------------------------------------------------- the frame

void PhysicsWorld::Sync() {
    auto& changed = scene.Changed(kChannelPhysics);
    for (SceneObject* o : changed) {
        o->transform().ClearChanged(kChannelPhysics);
        if (Collider** first = objectColliders.Find(o))
            for (Collider* c = *first; c; c = c->nextOnObject) MarkDirty(*c);
    }
    changed.clear();
    // Shapes are brought up to date before any pair is tested, so no test mixes old and new
    // positions. The list is not cleared here, because the colliders still await their pair
    // update.
    for (Collider* c : dirty)
        if (c->shapeStale) {
            UpdateShape(*c);
            c->shapeStale = false;
        }
}

namespace {
// Takes the parts one by one because the world shape is private to Collider and open only to
// PhysicsWorld, which a free function is not.
Shape ShapeOf(const Collider& c, const Vector3& center, const Vector3* axes, const Vector3& half, float radius) {
    return Shape{c.Kind(), center, axes, half, radius};
}
}  // namespace

void PhysicsWorld::UpdatePairs(Collider& a) {
    scratch.clear();
    const Shape sa = ShapeOf(a, a.worldCenter, a.axes, a.halfExtents, a.worldRadius);
    // Two solids do not notify each other, so a solid searches triggers only and a trigger
    // searches both.
    const Query query{a.minX, a.maxX, a.minZ, a.maxZ, true, a.trigger};
    auto notifies = [&](const Entry& e) {
        // A pair notifies when at least one is a trigger, at least one has a body, and they do not
        // share the same body.
        return e.collider != &a && (a.trigger || e.trigger) && (a.body || e.body) && a.body != e.body;
    };
    ForCandidates(query, a.large, notifies, [&](Collider& b) {
        // The grid compared loose bounds without height; the true bounds settle many candidates
        // before the costlier exact test.
        if (b.minX > a.maxX || b.maxX < a.minX || b.minZ > a.maxZ || b.maxZ < a.minZ || b.minY > a.maxY ||
            b.maxY < a.minY)
            return;
        ++counting.exactTests;
        if (Overlap(sa, ShapeOf(b, b.worldCenter, b.axes, b.halfExtents, b.worldRadius))) scratch.push_back(&b);
    });
    // Old and new partners compared by marks, not by searching one list for each of the
    // other's members: a detector among many blocks keeps dozens.
    const std::uint32_t inScratch = NextPairMark();
    for (Collider* b : scratch) b->pairMark = inScratch;
    // A former partner without the new mark no longer overlaps, which is an exit.
    for (Collider* p : a.partners)
        if (p->pairMark != inScratch) {
            std::erase(p->partners, &a);
            Queue(a, *p, false);
        }
    // A second stamp marks the old partners, so the new overlaps that lack it are the ones just
    // begun.
    const std::uint32_t inPartners = NextPairMark();
    for (Collider* p : a.partners) p->pairMark = inPartners;
    for (Collider* b : scratch)
        if (b->pairMark != inPartners) {
            // Both sides are updated at once. If b is dirty too, it finds a among its partners
            // when its turn comes, and the pair is not reported twice.
            b->partners.push_back(&a);
            Queue(a, *b, true);
        }
    a.partners.assign(scratch.begin(), scratch.end());
}

std::uint32_t PhysicsWorld::NextPairMark() {
    if (++pairMarkStamp == 0) {
        // On wrap the marks are cleared and 0 is skipped, so a cleared mark matches no stamp.
        for (Collider* c : all) c->pairMark = 0;
        pairMarkStamp = 1;
    }
    return pairMarkStamp;
}

void PhysicsWorld::Queue(Collider& a, Collider& b, bool enter) {
    if (Gone(a.sceneObject()) || Gone(b.sceneObject())) return;
    // The older collider goes first, so a pair looks the same whichever side found it. The serials
    // are stored in the notice so that sorting does not have to read colliders that may be gone by
    // then.
    Collider& first = a.serial < b.serial ? a : b;
    Collider& second = a.serial < b.serial ? b : a;
    pending.push_back(Notice{Ref<Collider>(&first), Ref<Collider>(&second), first.serial, second.serial, enter});
}

void PhysicsWorld::AfterMovement() {
    counting = {};
    Sync();
    for (Collider* c : dirty) {
        c->dirty = false;
        UpdatePairs(*c);
    }
    counting.updatedColliders = static_cast<int>(dirty.size());
    // Must come before Deliver: callbacks may mark colliders dirty again, and clearing afterwards
    // would drop them from the list with their flag still set, so later changes would not list
    // them either.
    dirty.clear();
    Deliver();
    stats = counting;
}

namespace {
bool Present(const Ref<Collider>& c) { return c && !Gone(c->sceneObject()); }

// Calls the receiver's active and enabled components in order; stops as soon as
// either side is switched off for good (destroyed) by one of them.
void Notify(const Ref<Collider>& receiver, const Ref<Collider>& other, bool enter) {
    SceneObject& object = receiver->sceneObject();
    const auto& components = object.Components();
    const std::size_t count = components.size();
    // The count is taken up front so that components added by a callback are not called for this
    // event; the second condition covers a list that has become shorter.
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        Collider& o = *other;
        if (enter) Guarded([&] { c->OnTriggerEnter(o); }, "OnTriggerEnter");
        else Guarded([&] { c->OnTriggerExit(o); }, "OnTriggerExit");
        if (!Present(receiver) || !Present(other)) return;
    }
}
}  // namespace

void PhysicsWorld::Deliver() {
    if (pending.empty()) return;
    // Callbacks can queue notices while this list is being walked; they land in the emptied
    // pending list and wait for the next delivery.
    delivering.swap(pending);
    std::sort(delivering.begin(), delivering.end(), [](const Notice& a, const Notice& b) {
        // Exits come before enters, so a collider switched off and on between two steps reports
        // the end of an overlap before its new start. Serials make the remaining order repeatable.
        if (a.enter != b.enter) return !a.enter;
        if (a.firstSerial != b.firstSerial) return a.firstSerial < b.firstSerial;
        return a.secondSerial < b.secondSerial;
    });
    // Callbacks may switch colliders off: those exits queue for the next frame.
    for (const Notice& n : delivering) {
        if (!Present(n.first) || !Present(n.second)) continue;
        Notify(n.first, n.second, n.enter);
        ++counting.notifications;
        // The first side's callbacks may have destroyed either object, so both are checked again
        // before the other side is told.
        if (!Present(n.first) || !Present(n.second)) continue;
        Notify(n.second, n.first, n.enter);
        ++counting.notifications;
    }
    delivering.clear();
}

// ---------------------------------------------------------------- queries

std::uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // One bit per layer: layers 0 and 3 give 1 + 8 = 9. An empty list gives 0, which matches no
    // collider.
    for (std::string_view name : names) mask |= 1u << scene.LayerFromName(name);
    return mask;
}

// Sees changes made since the last frame step, because Sync runs first. Solids are included
// whatever includeTriggers says, and earlier contents of results are discarded.
void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                                 std::uint32_t layerMask, bool includeTriggers) {
    Sync();
    results.clear();
    const Vector3 noAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Shape query{Collider::ShapeKind::Sphere, center, noAxes, Vector3(0), radius};
    const Query bounds{center.x - radius, center.x + radius, center.z - radius, center.z + radius, includeTriggers, true};
    auto accept = [&](const Entry& e) {
        const int layer = e.collider->sceneObject().Layer();
        // Layers outside 0 to 31 have no bit in the mask, and shifting by such a number would be
        // undefined.
        return layer >= 0 && layer <= 31 && (layerMask & (1u << layer));
    };
    ForCandidates(bounds, false, accept, [&](Collider& c) {
        if (Overlap(query, ShapeOf(c, c.worldCenter, c.axes, c.halfExtents, c.worldRadius))) results.push_back(&c);
    });
    // The grid's order depends on cells and past moves; sorting by creation gives callers a
    // repeatable one.
    std::sort(results.begin(), results.end(), [](const Collider* a, const Collider* b) { return a->serial < b->serial; });
}

// Meets the ray with the horizontal plane at the given height and looks at no collider. From y =
// 10 with direction y = -2 and height 0, t is 5, so the direction need not have unit length. A
// level ray or a plane behind the origin gives none.
std::optional<Vector3> PhysicsWorld::RaycastGround(const Vector3& origin, const Vector3& direction, float height) {
    if (std::fabs(direction.y) < 1e-12f) return std::nullopt;
    float t = (height - origin.y) / direction.y;
    if (t < 0) return std::nullopt;
    return origin + direction * t;
}

}  // namespace Engine
