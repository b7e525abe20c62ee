#pragma once
// The boundary between the scene and the renderer. Render components (meshes,
// cameras, lights) each own one record here and push into it only when they
// change; the renderer reads records and never touches a scene object.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

namespace Engine {

// Built-in primitives, sized like the usual engine's, centred on the origin:
// Cube 1 x 1 x 1; Sphere diameter 1; Cylinder and Capsule radius 0.5, height 2;
// Cone base radius 0.5, height 1 (apex up); Plane 10 x 10 in x-z facing up;
// Quad 1 x 1 in x-y facing -z (towards a camera that looks along +z).
// Every primitive is single-sided.
enum class MeshKind : std::uint8_t { Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };
inline constexpr int kMeshKindCount = 7;

// Slot and generation: a freed handle never reaches the record that reuses its slot.
struct RenderHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no record

    explicit operator bool() const { return generation != 0; }
    bool operator==(const RenderHandle&) const = default;
};

struct MeshRecord {
    MeshKind mesh = MeshKind::Cube;
    Color color;
    Matrix4 world{1.0f};
    bool visible = true;
    int layer = 0;
    std::uint64_t revision = 0;  // bumped on every push, so a cache can tell what changed
};

struct CameraRecord {
    Matrix4 world{1.0f};      // position and rotation of the camera; scale is ignored
    float fieldOfView = 60;   // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0.45f, 0.66f, 0.9f, 1};
    float fogStart = 40;      // distances from the camera; fogEnd <= fogStart turns fog off
    float fogEnd = 140;
    std::uint64_t order = 0;  // enable order: the lowest is the main camera
    std::uint64_t revision = 0;

    Vector3 Position() const { return Vector3(world[3]); }
    Matrix4 View() const;
    Matrix4 Projection(float aspect) const;
};

// One particle as drawn: a small primitive at a world position, uniformly scaled.
struct ParticleInstance {
    Vector3 position{0, 0, 0};
    float size = 0;
    Color color;
};

// The live particles of one particle system, rewritten by it after each step.
struct ParticleRecord {
    MeshKind mesh = MeshKind::Cube;
    std::vector<ParticleInstance> instances;
    int layer = 0;
    std::uint64_t revision = 0;
};

// A directional light and the scene's ambient term.
struct LightRecord {
    Vector3 direction{0, -1, 0};  // the way the light travels (its transform's forward)
    Color color = Color::White();
    float intensity = 1;
    Color ambient{0.4f, 0.4f, 0.45f, 1};
    std::uint64_t order = 0;
    std::uint64_t revision = 0;
};

template <class R>
class RecordPool {
public:
    RenderHandle Add(const R& record) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& slot = slots[index];
        slot.record = record;
        slot.live = true;
        ++live;
        return {index, slot.generation};
    }

    void Remove(RenderHandle handle) {
        if (!Get(handle)) return;
        Slot& slot = slots[handle.index];
        slot.live = false;
        ++slot.generation;  // stale handles stop matching
        freeSlots.push_back(handle.index);
        --live;
    }

    // The record, or nullptr when the handle is empty or was freed.
    R* Get(RenderHandle handle) {
        if (!handle || handle.index >= slots.size()) return nullptr;
        Slot& slot = slots[handle.index];
        return slot.live && slot.generation == handle.generation ? &slot.record : nullptr;
    }
    const R* Get(RenderHandle handle) const { return const_cast<RecordPool*>(this)->Get(handle); }

    std::size_t Count() const { return live; }

    template <class F>
    void ForEach(F&& f) const {
        for (const Slot& slot : slots)
            if (slot.live) f(slot.record);
    }

private:
    struct Slot {
        R record{};
        std::uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

class RenderComponent;

class RenderWorld final : public SceneService {
public:
    explicit RenderWorld(Scene& scene);
    ~RenderWorld() override;

    RecordPool<MeshRecord>& Meshes() { return meshes; }
    const RecordPool<MeshRecord>& Meshes() const { return meshes; }
    RecordPool<CameraRecord>& Cameras() { return cameras; }
    const RecordPool<CameraRecord>& Cameras() const { return cameras; }
    RecordPool<LightRecord>& Lights() { return lights; }
    const RecordPool<LightRecord>& Lights() const { return lights; }
    RecordPool<ParticleRecord>& Particles() { return particles; }
    const RecordPool<ParticleRecord>& Particles() const { return particles; }

    // The first enabled camera and light that are still enabled, or nullptr.
    const CameraRecord* MainCamera() const;
    const LightRecord* MainLight() const;

    // Drains the scene's list of objects whose transform changed and pushes their
    // world pose into the records of their render components; objects that did
    // not move cost nothing. Returns how many records were updated.
    int Sync();

    std::uint64_t NextOrder() { return nextOrder++; }

    // Whether anything shows this scene. A run that nobody watches (the headless and
    // simulation runs) turns it off, and work whose only effect is on the picture is
    // skipped then: posing models, keeping labels over world objects, the records of
    // meshes enabled meanwhile (they get theirs when it is turned on). On by default, so
    // a window, a screenshot and a test that reads poses, labels or records see them.
    bool Presented() const { return presented; }
    void SetPresented(bool value);

private:
    friend class RenderComponent;
    void Bind(RenderComponent& component);
    void Unbind(RenderComponent& component);
    // Enabled while nobody watches, without a record: linked like the bound ones.
    void Doze(RenderComponent& component);
    void Undoze(RenderComponent& component);
    // Whether another render component of the component's object is bound here (its
    // transform stays watched while one is).
    bool OthersBound(const RenderComponent& component) const;

    Scene& scene;
    bool presented = true;
    RecordPool<MeshRecord> meshes;
    RecordPool<CameraRecord> cameras;
    RecordPool<LightRecord> lights;
    RecordPool<ParticleRecord> particles;
    // The enabled render components, linked through themselves: binding and unbinding
    // allocate nothing and look nothing up (a big world binds a component per block part).
    RenderComponent* firstBound = nullptr;
    RenderComponent* firstDozing = nullptr;
    std::uint64_t nextOrder = 1;
};

// Base of the components that own a record: the record lives from OnEnable to
// OnDisable, and the transform is watched only while some record needs it.
class RenderComponent : public Component {
public:
    void OnEnable() final;
    void OnDisable() final;

protected:
    virtual void CreateRecord(RenderWorld& world) = 0;
    virtual void FreeRecord(RenderWorld& world) = 0;
    virtual void PushTransform(RenderWorld& world) = 0;
    // The world while enabled, else nullptr.
    RenderWorld* World() const { return world; }
    // Whether the record serves the picture alone, so a world nobody watches need not
    // keep it (a mesh's does; a camera's places labels and a light's is cheap).
    virtual bool OnlyDrawn() const { return false; }

private:
    friend class RenderWorld;
    RenderWorld* world = nullptr;
    RenderComponent* previousBound = nullptr;
    RenderComponent* nextBound = nullptr;
    bool bound = false;
    bool dozing = false;  // enabled, in the world's dozing list, without a record
};

}  // namespace Engine
