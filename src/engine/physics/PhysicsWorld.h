#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

class RigidBody;

// The scene's overlap world: colliders binned in a uniform grid over the x-z
// ground plane (hashed, so the map needs no bounds), exact sphere and oriented
// box tests, and trigger notifications. Only colliders whose transform or
// settings changed are re-binned and re-tested, so static ones cost nothing per
// frame.
//
// A pair of colliders notifies when at least one of them is a trigger and at
// least one has an attached rigid body, and they do not share that body; as in
// the usual engines, this includes trigger against trigger when one carries a
// body (kinematic or not), and excludes two volumes without a body.
//
// Notifications are delivered in AfterMovement, once per frame: all exits, then
// all enters; within each, pairs ordered by the creation of the earlier-created
// collider, then of the other; within a pair the earlier-created collider's
// object hears first (OnTriggerX(other collider)), then the other's. Each
// object's active and enabled components hear, in component order.
// Switching a collider or its object off queues exits for its overlaps at once;
// switching it on finds them again, so off and on within one frame read as an
// exit, then an enter. An object whose destruction was requested (or that of an
// ancestor) takes part in no further notification, and neither it nor its
// partners hear of the pair ending.
class PhysicsWorld final : public SceneService {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void AfterMovement() override;

    // Edge of a grid cell on the ground plane, in world units (default 12).
    // Best a little larger than the common volumes (a monster's detector is the one that
    // moves every frame: in smaller cells it sits in a dozen, each scanned by every query);
    // changing it re-bins everything.
    float CellSize() const { return cellSize; }
    void SetCellSize(float value);

    // Mask of the layers of those names (registered when unknown).
    std::uint32_t LayerMask(std::initializer_list<std::string_view> names);

    // Enabled colliders overlapping the sphere whose objects are on a layer of the
    // mask, in creation order. Fills `results` (cleared first) so a caller can reuse it.
    void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                       std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);

    // Where a ray meets the horizontal plane at `height`; none when it runs parallel
    // or away from it.
    static std::optional<Vector3> RaycastGround(const Vector3& origin, const Vector3& direction, float height = 0);

    std::size_t ColliderCount() const { return all.size(); }

    // What the last AfterMovement did: colliders re-binned and re-tested, exact
    // tests run, notifications delivered (each to one object).
    struct FrameStats {
        int updatedColliders = 0;
        int exactTests = 0;
        int notifications = 0;
    };
    const FrameStats& LastFrame() const { return stats; }

private:
    friend class Collider;
    friend class RigidBody;

    struct Notice {
        Ref<Collider> first;  // created earlier
        Ref<Collider> second;
        std::uint64_t firstSerial, secondSerial;
        bool enter;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkDirty(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void BodiesChangedUnder(SceneObject& root);

    void Sync();
    void UpdateShape(Collider& c);
    void Bin(Collider& c);
    void Unbin(Collider& c);
    void Rehash(std::size_t bucketCount);
    void UpdatePairs(Collider& c);
    void Queue(Collider& a, Collider& b, bool enter);
    std::uint32_t NextPairMark();
    void Deliver();
    RigidBody* FindBody(SceneObject& object) const;

    // What a grid cell keeps of a collider (its loose bounds), so most candidates
    // are turned down without touching the collider itself.
    struct Entry {
        Collider* collider;
        float minX, maxX, minZ, maxZ;
        const RigidBody* body;
        bool trigger;
        // The collider's first cell: the cell of the low corner where it meets a query is
        // then found without going through floats.
        int cellX0, cellZ0;
    };
    // Triggers apart: a plain collider only ever pairs with a trigger.
    struct Cell {
        std::vector<Entry> triggers;
        std::vector<Entry> solids;
    };
    struct Query {
        float minX, maxX, minZ, maxZ;
        bool triggers, solids;  // which colliders to look at
    };
    // Calls f once for each collider of the kinds asked for whose bounds overlap
    // the query's in x-z and whose entry passes `accept`.
    template <class A, class F>
    void ForCandidates(const Query& query, bool everything, A&& accept, F&& f);
    Cell& Bucket(int cx, int cz) {
        auto h = static_cast<std::uint32_t>(cx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(cz) * 0x85EBCA77u;
        return buckets[(h ^ (h >> 15)) & bucketMask];
    }
    std::vector<Entry>& ListOf(Cell& cell, const Collider& c) { return c.binnedTrigger ? cell.triggers : cell.solids; }

    // Scene object -> pointer, open addressing with linear probing: one allocation
    // for the whole table instead of a node per object, and a lookup reads one slot
    // or a few neighbours. Only the world's own bookkeeping lives in it.
    template <class V>
    class ObjectTable {
    public:
        // The value slot of the key, or nullptr when it is absent.
        V** Find(const SceneObject* key) {
            const std::size_t i = IndexOf(key);
            return i == kAbsent ? nullptr : &slots[i].value;
        }
        V* Get(const SceneObject* key) const {
            const std::size_t i = IndexOf(key);
            return i == kAbsent ? nullptr : slots[i].value;
        }
        // Adds the pair unless the key is present; the key's value slot either way.
        std::pair<V**, bool> Insert(const SceneObject* key, V* value);
        void Erase(const SceneObject* key);
        bool Empty() const { return count == 0; }
        template <class F>
        void ForEachValue(F&& f) const {
            for (const Slot& s : slots)
                if (s.key) f(s.value);
        }

    private:
        struct Slot {
            const SceneObject* key = nullptr;
            V* value = nullptr;
        };
        static constexpr std::size_t kAbsent = ~std::size_t{0};
        std::size_t IndexOf(const SceneObject* key) const {
            if (count == 0) return kAbsent;
            for (std::size_t i = Home(key);; i = (i + 1) & mask) {
                if (slots[i].key == key) return i;
                if (!slots[i].key) return kAbsent;
            }
        }
        std::size_t Home(const SceneObject* key) const {
            auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
            return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        }
        void Grow();

        std::vector<Slot> slots;
        std::size_t mask = 0;
        std::size_t count = 0;
    };

    Scene& scene;
    float cellSize = 12.0f;
    float inverseCell = 1.0f / 12.0f;
    float looseMargin = 1.5f;
    std::vector<Cell> buckets;
    std::uint32_t bucketMask = 0;
    std::vector<Collider*> all;    // registered (enabled) colliders
    std::vector<Collider*> large;  // those that cover too many cells to bin
    std::vector<Collider*> dirty;
    ObjectTable<Collider> objectColliders;  // each object's colliders, chained through nextOnObject
    ObjectTable<RigidBody> bodies;           // each object's body
    std::vector<Notice> pending;
    std::vector<Notice> delivering;
    std::vector<Collider*> scratch;
    std::uint32_t visitStamp = 0;
    std::uint32_t pairMarkStamp = 0;
    FrameStats stats;
    FrameStats counting;
};

}  // namespace Engine
