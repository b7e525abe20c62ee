#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/scene/Event.h"
#include "engine/platform/Input.h"
#include "engine/core/Random.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace Engine {

class TweenManager;

// How the tree changed around an object (SceneService::HierarchyChanged).
enum class HierarchyChange {
    Children,          // a child was attached, detached or is about to be destroyed
    Parent,            // the object got a new parent
    ComponentRemoved,  // one of its components is about to be destroyed
};

// A per-scene subsystem created on first use (render records, physics, audio).
class SceneService {
public:
    virtual ~SceneService() = default;
    // Each frame after updates, routines and tweens have moved things and before
    // LateUpdate, in the order the services were created (trigger notifications).
    virtual void AfterMovement() {}
    // The tree changed around the object. Activation and enabling reach the
    // components' own OnEnable and OnDisable instead.
    virtual void HierarchyChanged(SceneObject& /*object*/, HierarchyChange /*change*/) {}
};

// Change channels of transforms (see Transform::Watch).
enum ChangeChannel : int { kChannelRender = 0, kChannelPhysics = 1, kChannelShadows = 2, kChannelCount = 3 };

// The running world and the engine context game code reaches through it:
// time, random, clock, input, routines, tweens, templates and layers.
// One frame, in this order:
//   time -> Start of new components -> Update -> routines -> tweens
//   -> services (trigger notifications) -> LateUpdate -> after-update callbacks
//   -> deferred destruction.
class Scene {
public:
    using TemplateFactory = std::function<SceneObject&(Scene&)>;

    explicit Scene(std::uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- objects
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Destruction happens at the end of the frame; until then the object works.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // First active object of that name, or nullptr.
    SceneObject* Find(std::string_view name) const;
    std::vector<SceneObject*> FindWithTag(std::string_view tag) const;
    // The component of the first active object (in creation order) that has one.
    // The objects with a component of the type are indexed on the first search, so
    // later searches look at those alone, not at the whole scene.
    template <class T>
    T* FindComponent() const {
        SceneObject* first = nullptr;
        for (SceneObject* o : IndexOf<T>().objects)
            if (o && o->ActiveInHierarchy() && !o->DestroyRequested() && (!first || o->sceneIndex < first->sceneIndex) &&
                o->GetComponent<T>())
                first = o;
        return first ? first->GetComponent<T>() : nullptr;
    }
    // The component of every active object that has one, in no particular order; searched
    // through the same index, so a few holders cost a few checks however large the scene.
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> found;
        for (SceneObject* o : IndexOf<T>().objects)
            if (o && o->ActiveInHierarchy() && !o->DestroyRequested())
                if (T* component = o->GetComponent<T>()) found.push_back(component);
        return found;
    }
    std::size_t ObjectCount() const;

    // --- templates: named factories that build an object tree
    void RegisterTemplate(std::string name, TemplateFactory factory);
    bool HasTemplate(std::string_view name) const;
    // Builds the tree with lifecycle held back until it is complete, then wakes it.
    SceneObject& Instantiate(std::string_view name, Transform* parent = nullptr);
    SceneObject& Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);

    // Holds Awake and OnEnable of everything created until the returned guard ends,
    // so components of one tree can find each other when they wake.
    class Construction {
    public:
        explicit Construction(Scene& scene);
        ~Construction();
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

    private:
        Scene& scene;
    };

    // --- layers by name
    int LayerFromName(std::string_view name);  // registers unknown names
    const std::string& LayerName(int layer) const;

    // --- the frame
    void Frame(double dt);
    void ApplicationPause(bool paused);
    Event<>& AfterUpdate() { return afterUpdate; }

    // Routines not owned by a component: the scene's asynchronous delays.
    RoutineHandle StartRoutine(Routine routine);
    RoutineScheduler& Routines() { return routines; }
    TweenManager& Tweens() { return *tweens; }

    // The scene's instance of a subsystem, created on first use with the scene.
    template <class T>
    T& Service() {
        if (T* found = FindService<T>()) return *found;
        auto it = services.emplace(std::type_index(typeid(T)), std::make_unique<T>(*this)).first;
        serviceOrder.push_back(it->second.get());
        const std::size_t slot = ServiceSlot<T>();
        if (servicesBySlot.size() <= slot) servicesBySlot.resize(slot + 1, nullptr);
        servicesBySlot[slot] = it->second.get();
        return static_cast<T&>(*it->second);
    }
    // By a number given to each service type once: looked up many times a frame, and a
    // type_index hashes the type's name.
    template <class T>
    T* FindService() const {
        const std::size_t slot = ServiceSlot<T>();
        return slot < servicesBySlot.size() ? static_cast<T*>(servicesBySlot[slot]) : nullptr;
    }

    // --- context
    Engine::Time& GetTime() { return time; }
    const Engine::Time& GetTime() const { return time; }
    Engine::Random& GetRandom() { return random; }
    // Draws whose only effect is on the picture (where shards lie, which shard model shows)
    // have a generator of their own, seeded from the same seed: a watched run replays the
    // same picture, and leaving such work out where nobody watches leaves the game's own
    // draws, and so its play, as they were.
    Engine::Random& EffectsRandom() { return effectsRandom; }
    Engine::Input& GetInput() { return input; }
    const IClock& Clock() const { return *clock; }
    // The clock is not owned; it must outlive the scene.
    void SetClock(const IClock& value) { clock = &value; }

    // Objects whose transform changed since the channel's observer last drained it.
    std::vector<SceneObject*>& Changed(int channel) { return changed[channel]; }

    bool QuitRequested() const { return quitRequested; }
    void RequestQuit() { quitRequested = true; }

    // Tears the scene down now: OnDisable and OnDestroy of everything, guarded.
    void Clear();

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void RegisterObject(std::unique_ptr<SceneObject> object);
    void SyncActivation(SceneObject& object);
    void SyncComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void AddToUpdateLists(Component& component);
    void RemoveFromUpdateLists(Component& component);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void DestroyPending();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void CompactLists();
    void NoteChanged(SceneObject& object, std::uint32_t channels);
    void NoteHierarchyChanged(SceneObject& object, HierarchyChange change);

    // The objects that have (or had) a component of one type, for FindComponent, in the
    // order they joined. A destroyed object leaves a hole (nullptr) found through `at`, and
    // the holes are closed up once they are half the list: one search of the list per
    // object added or destroyed made building and tearing down a big scene quadratic.
    struct ComponentIndex {
        virtual ~ComponentIndex() = default;
        virtual bool Matches(const Component& component) const = 0;
        void Add(SceneObject* object) {
            if (!at.try_emplace(object, objects.size()).second) return;
            objects.push_back(object);
            ++object->indexedIn;
        }
        void Remove(SceneObject* object);
        void CloseHoles();
        std::vector<SceneObject*> objects;
        std::unordered_map<const SceneObject*, std::size_t> at;
        std::size_t holes = 0;
    };
    template <class T>
    struct TypedComponentIndex final : ComponentIndex {
        bool Matches(const Component& component) const override {
            return Detail::ComponentCast<T>(const_cast<Component&>(component)) != nullptr;
        }
    };
    template <class T>
    ComponentIndex& IndexOf() const {
        auto [it, added] = componentIndexes.try_emplace(std::type_index(typeid(T)));
        if (added) {
            indexesByType.clear();
            it->second = std::make_unique<TypedComponentIndex<T>>();
            // The holders, from the registry's types that are a T (one cast per type tells),
            // in the scene's order as a walk of every object would find them.
            std::vector<SceneObject*> holders;
            for (const ExactTypeList& list : registry) {
                const auto sample = std::find_if(list.components.begin(), list.components.end(),
                                                 [](const Component* c) { return c != nullptr; });
                if (sample == list.components.end() || !Detail::ComponentCast<T>(**sample)) continue;
                for (Component* c : list.components)
                    if (c && !c->destroyRequested) holders.push_back(c->owner);
            }
            std::sort(holders.begin(), holders.end(),
                      [](const SceneObject* a, const SceneObject* b) { return a->sceneIndex < b->sceneIndex; });
            for (SceneObject* o : holders) it->second->Add(o);  // Add passes over one already in
        }
        return *it->second;
    }
    void IndexComponent(Component& component);

    // Every component by its exact type (Detail::ComponentTypeSlot), in the order they were
    // added, a freed one leaving a hole: a type's first search looks at the lists of the
    // types that match, not at every object of a big world.
    struct ExactTypeList {
        std::vector<Component*> components;
        std::size_t holes = 0;
    };
    void RegisterComponent(Component& component, std::size_t typeSlot);
    void UnregisterComponent(Component& component);

    Engine::Time time;
    Engine::Random random;
    Engine::Random effectsRandom;
    Engine::Input input;
    SystemClock systemClock;
    const IClock* clock = &systemClock;
    RoutineScheduler routines;
    std::unique_ptr<TweenManager> tweens;

    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> updateList;
    std::vector<Component*> lateUpdateList;
    std::vector<Component*> startQueue;
    std::vector<SceneObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    std::vector<SceneObject*> changed[kChannelCount];
    std::vector<SceneObject*> constructed;
    int constructionDepth = 0;
    bool listsDirty = false;
    std::size_t objectHoles = 0;  // destroyed objects' places in `objects`, closed up in CompactLists
    std::uint64_t freedCount = 0;  // calls that freed objects or components
    bool quitRequested = false;
    bool clearing = false;

    std::map<std::string, TemplateFactory, std::less<>> templates;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services;
    mutable std::unordered_map<std::type_index, std::unique_ptr<ComponentIndex>> componentIndexes;
    // The indexes a component of each type joins, found at its type's first component.
    // By the exact type's slot (Detail::ComponentTypeSlot): a type_index would hash the
    // type's name at every component added.
    struct Joins {
        bool known = false;
        std::vector<ComponentIndex*> indexes;
    };
    mutable std::vector<Joins> indexesByType;
    std::vector<ExactTypeList> registry;  // indexed by the exact type's slot
    std::vector<SceneService*> serviceOrder;
    std::vector<SceneService*> servicesBySlot;  // indexed by ServiceSlot<T>()
    static std::size_t NewServiceSlot();
    template <class T>
    static std::size_t ServiceSlot() {
        static const std::size_t slot = NewServiceSlot();
        return slot;
    }
    std::vector<std::string> layerNames;
    Event<> afterUpdate;
};

}  // namespace Engine
