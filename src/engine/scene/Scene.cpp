#include "engine/scene/Scene.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/core/Exceptions.h"
#include "engine/scene/Guard.h"
#include "engine/tween/Tween.h"

namespace Engine {

Scene::Scene(std::uint64_t seed)
    : random(seed), effectsRandom(seed ^ 0xEFFEC75u), routines(time), tweens(std::make_unique<TweenManager>()), layerNames{"Default"} {}

Scene::~Scene() {
    Clear();
    serviceOrder.clear();
    services.clear();
    servicesBySlot.clear();
}

std::size_t Scene::NewServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// ---------------------------------------------------------------- the frame

void Scene::Frame(double dt) {
    time.BeginFrame(dt);
    RunStarts();
    RunUpdates();
    routines.ResumePass();
    tweens->Step(time.DeltaTime());
    for (std::size_t i = 0, n = serviceOrder.size(); i < n; ++i)
        Guarded([service = serviceOrder[i]] { service->AfterMovement(); }, "scene service");
    RunLateUpdates();
    Guarded([&] { afterUpdate.Invoke(); }, "after-update callback");
    DestroyPending();
    CompactLists();
}

void Scene::RunStarts() {
    std::vector<Component*> queue;
    queue.swap(startQueue);
    for (Component* c : queue) {
        c->queuedForStart = false;
        if (c->started || !c->enabledState || c->destroyRequested) continue;
        c->started = true;
        Guarded([c] { c->Start(); }, "Start");
        if (c->enabledState) AddToUpdateLists(*c);
    }
}

void Scene::RunUpdates() {
    const std::size_t count = updateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updateList[i];
        if (!c) continue;
        Guarded([c] { c->Update(); }, "Update");
        if (!c->wantsUpdate && updateList[i] == c) {
            updateList[i] = nullptr;
            c->updateIndex = -1;
            listsDirty = true;
        }
    }
}

void Scene::RunLateUpdates() {
    const std::size_t count = lateUpdateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = lateUpdateList[i];
        if (!c) continue;
        Guarded([c] { c->LateUpdate(); }, "LateUpdate");
        if (!c->wantsLateUpdate && lateUpdateList[i] == c) {
            lateUpdateList[i] = nullptr;
            c->lateUpdateIndex = -1;
            listsDirty = true;
        }
    }
}

void Scene::ApplicationPause(bool paused) {
    // Plain pointers: a reference to each component cost an allocation per component at
    // every pause, and a big world pauses with hundreds of thousands of them at exit.
    // Components are freed only by DestroyNow and DestroyComponentNow; should a callback
    // run one, each later target is looked for in the scene before it is called.
    std::vector<Component*> targets;
    for (const auto& o : objects)
        if (o && o->ActiveInHierarchy())
            for (const auto& c : o->Components())
                if (c->enabledState) targets.push_back(c.get());
    const std::uint64_t freedBefore = freedCount;
    auto present = [&](const Component* c) {
        for (const auto& o : objects)
            if (o)
                for (const auto& own : o->Components())
                    if (own.get() == c) return true;
        return false;
    };
    for (Component* c : targets)
        if (freedCount == freedBefore || present(c)) Guarded([&] { c->OnApplicationPause(paused); }, "OnApplicationPause");
}

RoutineHandle Scene::StartRoutine(Routine routine) { return routines.Start(std::move(routine), nullptr); }

// ---------------------------------------------------------------- objects

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    RegisterObject(std::move(object));
    if (parent) {
        ref.xform.parent = parent;
        parent->children.push_back(&ref.xform);
        ref.activeInHierarchy = parent->sceneObject().activeInHierarchy;
        NoteHierarchyChanged(parent->sceneObject(), HierarchyChange::Children);
    }
    if (constructionDepth > 0) constructed.push_back(&ref);
    return ref;
}

void Scene::RegisterObject(std::unique_ptr<SceneObject> object) {
    object->sceneIndex = static_cast<int>(objects.size());
    objects.push_back(std::move(object));
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects)
        if (o && o->ActiveInHierarchy() && !o->destroyRequested && o->Name() == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& o : objects)
        if (o && o->ActiveInHierarchy() && !o->destroyRequested && o->Tag() == tag) found.push_back(o.get());
    return found;
}

std::size_t Scene::ObjectCount() const { return objects.size() - objectHoles; }

void Scene::Destroy(SceneObject& object) {
    if (object.destroyRequested || object.destroying || clearing) return;
    object.destroyRequested = true;
    destroyQueue.push_back(&object);
    if (Transform* parent = object.xform.Parent()) NoteHierarchyChanged(parent->sceneObject(), HierarchyChange::Children);
}

void Scene::Destroy(Component& component) {
    // A component of an object being destroyed goes with it; queued, it would outlive it.
    if (component.destroyRequested || component.owner->destroying || clearing) return;
    component.destroyRequested = true;
    componentDestroyQueue.push_back(&component);
    NoteHierarchyChanged(*component.owner, HierarchyChange::ComponentRemoved);
}

// ---------------------------------------------------------------- templates

void Scene::RegisterTemplate(std::string name, TemplateFactory factory) { templates[std::move(name)] = std::move(factory); }

bool Scene::HasTemplate(std::string_view name) const { return templates.find(name) != templates.end(); }

SceneObject& Scene::Instantiate(std::string_view name, Transform* parent) {
    auto it = templates.find(name);
    if (it == templates.end()) throw KeyNotFoundException("No template named '" + std::string(name) + "'.");
    SceneObject* root;
    {
        Construction construction(*this);
        root = &it->second(*this);
        if (parent) root->transform().SetParent(parent, false);
    }
    return *root;
}

SceneObject& Scene::Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    auto it = templates.find(name);
    if (it == templates.end()) throw KeyNotFoundException("No template named '" + std::string(name) + "'.");
    SceneObject* root;
    {
        Construction construction(*this);
        root = &it->second(*this);
        if (parent) root->transform().SetParent(parent, false);
        root->transform().SetPositionAndRotation(position, rotation);
    }
    return *root;
}

Scene::Construction::Construction(Scene& scene) : scene(scene) { ++scene.constructionDepth; }

Scene::Construction::~Construction() {
    if (--scene.constructionDepth > 0) return;
    std::vector<SceneObject*> objects;
    objects.swap(scene.constructed);
    for (SceneObject* o : objects) {
        if (o->destroyRequested) continue;
        // Components added while waking join the list, so index rather than iterate.
        for (std::size_t i = 0; i < o->components.size(); ++i) scene.SyncComponent(*o->components[i]);
    }
}

// ---------------------------------------------------------------- layers

int Scene::LayerFromName(std::string_view name) {
    for (std::size_t i = 0; i < layerNames.size(); ++i)
        if (layerNames[i] == name) return static_cast<int>(i);
    if (layerNames.size() >= 32) throw ArgumentException("Too many layers: " + std::string(name));
    layerNames.emplace_back(name);
    return static_cast<int>(layerNames.size() - 1);
}

const std::string& Scene::LayerName(int layer) const {
    static const std::string empty;
    return layer >= 0 && static_cast<std::size_t>(layer) < layerNames.size() ? layerNames[static_cast<std::size_t>(layer)]
                                                                             : empty;
}

// ---------------------------------------------------------------- lifecycle

namespace {
// The children of one object as they were before a walk calls back; most objects have a few.
class ChildList {
public:
    template <class It>
    ChildList(It first, It last) : count(static_cast<std::size_t>(last - first)) {
        if (count > kInline) many.assign(first, last);
        else std::copy(first, last, few.begin());
    }
    Transform* const* begin() const { return count > kInline ? many.data() : few.data(); }
    Transform* const* end() const { return begin() + count; }

private:
    static constexpr std::size_t kInline = 16;
    std::size_t count;
    std::array<Transform*, kInline> few{};
    std::vector<Transform*> many;
};
}  // namespace

void Scene::SyncActivation(SceneObject& object) {
    Transform* parent = object.xform.Parent();
    bool active = object.activeSelf && (!parent || parent->sceneObject().activeInHierarchy);
    if (active == object.activeInHierarchy) return;
    object.activeInHierarchy = active;
    if (constructionDepth > 0) {
        constructed.push_back(&object);
    } else {
        for (std::size_t i = 0; i < object.components.size(); ++i) {
            Component& c = *object.components[i];
            if (!active) {
                if (c.enabledState) DisableComponent(c);
                routines.StopOwned(&c);
            } else {
                SyncComponent(c);
            }
        }
    }
    // A copy: the callbacks above and those of the children's subtrees may attach or move
    // children. One attached meanwhile took its parent's state when it was attached, one
    // moved away was synced by the move; syncing it again reads its new parent and changes
    // nothing.
    const auto& children = object.xform.Children();
    if (children.empty()) return;
    ChildList walk(children.begin(), children.end());
    for (Transform* child : walk) SyncActivation(child->sceneObject());
}

void Scene::SyncComponent(Component& c) {
    if (c.destroyRequested || clearing) return;
    SceneObject& o = *c.owner;
    if (o.destroying) return;  // attached by a callback of the object's own destruction
    if (constructionDepth > 0) {
        if (std::find(constructed.begin(), constructed.end(), &o) == constructed.end()) constructed.push_back(&o);
        return;
    }
    if (o.activeInHierarchy && !c.awoken) {
        c.awoken = true;
        Guarded([&] { c.Awake(); }, "Awake");
    }
    bool shouldRun = c.enabled && o.activeInHierarchy && !c.destroyRequested;
    if (shouldRun && !c.enabledState) EnableComponent(c);
    else if (!shouldRun && c.enabledState) DisableComponent(c);
}

void Scene::EnableComponent(Component& c) {
    c.enabledState = true;
    Guarded([&] { c.OnEnable(); }, "OnEnable");
    if (!c.enabledState) return;
    if (!c.started) {
        if (!c.queuedForStart) {
            c.queuedForStart = true;
            startQueue.push_back(&c);
        }
    } else {
        AddToUpdateLists(c);
    }
}

void Scene::DisableComponent(Component& c) {
    c.enabledState = false;
    RemoveFromUpdateLists(c);
    Guarded([&] { c.OnDisable(); }, "OnDisable");
}

void Scene::AddToUpdateLists(Component& c) {
    if (c.wantsUpdate && c.updateIndex < 0) {
        c.updateIndex = static_cast<int>(updateList.size());
        updateList.push_back(&c);
    }
    if (c.wantsLateUpdate && c.lateUpdateIndex < 0) {
        c.lateUpdateIndex = static_cast<int>(lateUpdateList.size());
        lateUpdateList.push_back(&c);
    }
}

void Scene::RemoveFromUpdateLists(Component& c) {
    if (c.updateIndex >= 0) {
        updateList[static_cast<std::size_t>(c.updateIndex)] = nullptr;
        c.updateIndex = -1;
        listsDirty = true;
    }
    if (c.lateUpdateIndex >= 0) {
        lateUpdateList[static_cast<std::size_t>(c.lateUpdateIndex)] = nullptr;
        c.lateUpdateIndex = -1;
        listsDirty = true;
    }
}

// ---------------------------------------------------------------- destruction

void Scene::DestroyPending() {
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        std::vector<Ref<Component>> components;
        for (Component* c : componentDestroyQueue) components.emplace_back(c);
        componentDestroyQueue.clear();
        for (auto& c : components)
            if (c) DestroyComponentNow(*c);

        std::vector<Ref<SceneObject>> objectsToGo;
        for (SceneObject* o : destroyQueue) objectsToGo.emplace_back(o);
        destroyQueue.clear();
        for (auto& o : objectsToGo)
            if (o) DestroyNow(*o);
    }
}

namespace {
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().Children()) CollectSubtree(child->sceneObject(), out);
}
}  // namespace

void Scene::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // Marked before any callback: the subtree is what was there now. Callbacks below may add
    // components (they never wake and go with the object), attach children (they stay, as
    // roots) or move members of the subtree elsewhere (they go all the same, and leave
    // their new parent).
    for (SceneObject* o : subtree) o->destroying = true;
    for (SceneObject* o : subtree) {
        o->destroyRequested = true;
        // By index: OnDisable may add a component to the list.
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component& c = *o->components[i];
            c.destroyRequested = true;
            if (c.enabledState) DisableComponent(c);
            // Most components own no routine; tearing down a big world asks for each twice.
            if (!c.routines.empty()) routines.StopOwned(&c);
        }
    }
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component& c = *o->components[i];
            if (c.awoken) Guarded([&] { c.OnDestroy(); }, "OnDestroy");
            if (!c.routines.empty()) routines.StopOwned(&c);  // OnDestroy may have started one
        }
    // Unlink everything before freeing anything: the lists below point into the subtree.
    // Each list is swept once for the whole subtree (its members are marked destroying),
    // or a member's place is found directly: erasing the members one at a time made tearing
    // down a big scene quadratic.
    bool changedAny[kChannelCount] = {};
    bool queuedAny = false;
    for (SceneObject* o : subtree) {
        if (Transform* parent = o->xform.parent; parent && !parent->sceneObject().destroying)
            std::erase(parent->children, &o->xform);
        for (int channel = 0; channel < kChannelCount; ++channel)
            if (o->xform.changedMask & (1u << channel)) changedAny[channel] = true;
        for (auto& c : o->components)
            if (c->queuedForStart) queuedAny = true;
        if (o->indexedIn > 0)
            for (auto& [type, index] : componentIndexes) index->Remove(o);
        // A child attached during OnDestroy was not part of the subtree: it stays, as a root.
        for (Transform* child : o->xform.children)
            if (!child->sceneObject().destroying) child->parent = nullptr;
    }
    const auto going = [](const SceneObject* o) { return o->destroying; };
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (changedAny[channel]) std::erase_if(changed[channel], going);
    if (queuedAny) std::erase_if(startQueue, [](const Component* c) { return c->owner->destroying; });
    if (!constructed.empty()) std::erase_if(constructed, going);
    ++freedCount;
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        for (auto& c : o->components) UnregisterComponent(*c);
        o->xform.children.clear();
        o->xform.parent = nullptr;
        objects[static_cast<std::size_t>(o->sceneIndex)].reset();
        ++objectHoles;
    }
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.enabledState) DisableComponent(c);
    routines.StopOwned(&c);
    if (c.awoken) Guarded([&] { c.OnDestroy(); }, "OnDestroy");
    routines.StopOwned(&c);
    if (c.queuedForStart) startQueue.erase(std::remove(startQueue.begin(), startQueue.end(), &c), startQueue.end());
    ++freedCount;
    UnregisterComponent(c);
    auto& list = c.owner->components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

void Scene::CompactLists() {
    if (listsDirty) {
        auto compact = [](std::vector<Component*>& list, int Component::*index) {
            std::size_t out = 0;
            for (Component* c : list)
                if (c) {
                    c->*index = static_cast<int>(out);
                    list[out++] = c;
                }
            list.resize(out);
        };
        compact(updateList, &Component::updateIndex);
        compact(lateUpdateList, &Component::lateUpdateIndex);
        listsDirty = false;
    }
    // Destroyed objects' places are closed up once they are half the list (every walk of
    // it skips them), so a frame that destroys a few objects does not walk the whole scene.
    if (objectHoles > 0 && objectHoles * 2 >= objects.size()) {
        std::size_t out = 0;
        for (auto& o : objects)
            if (o) {
                o->sceneIndex = static_cast<int>(out);
                objects[out++] = std::move(o);
            }
        objects.resize(out);
        objectHoles = 0;
    }
    for (auto& [type, index] : componentIndexes)
        if (index->holes > 0 && index->holes * 2 >= index->objects.size()) index->CloseHoles();
    for (ExactTypeList& list : registry) {
        if (list.holes == 0 || list.holes * 2 < list.components.size()) continue;
        std::size_t out = 0;
        for (Component* c : list.components)
            if (c) {
                c->registryIndex = static_cast<int>(out);
                list.components[out++] = c;
            }
        list.components.resize(out);
        list.holes = 0;
    }
}

void Scene::RegisterComponent(Component& component, std::size_t typeSlot) {
    if (registry.size() <= typeSlot) registry.resize(typeSlot + 1);
    ExactTypeList& list = registry[typeSlot];
    component.typeSlot = static_cast<int>(typeSlot);
    component.registryIndex = static_cast<int>(list.components.size());
    list.components.push_back(&component);
}

void Scene::UnregisterComponent(Component& component) {
    if (component.typeSlot < 0) return;
    ExactTypeList& list = registry[static_cast<std::size_t>(component.typeSlot)];
    list.components[static_cast<std::size_t>(component.registryIndex)] = nullptr;
    ++list.holes;
    component.typeSlot = component.registryIndex = -1;
}

void Scene::ComponentIndex::Remove(SceneObject* object) {
    const auto it = at.find(object);
    if (it == at.end()) return;
    objects[it->second] = nullptr;
    at.erase(it);
    --object->indexedIn;
    ++holes;
}

void Scene::ComponentIndex::CloseHoles() {
    std::size_t out = 0;
    for (SceneObject* o : objects)
        if (o) {
            at[o] = out;
            objects[out++] = o;
        }
    objects.resize(out);
    holes = 0;
}

void Scene::NoteChanged(SceneObject& object, std::uint32_t channels) {
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (channels & (1u << channel)) changed[channel].push_back(&object);
    object.xform.changedMask |= channels;
}

void Scene::IndexComponent(Component& component) {
    if (componentIndexes.empty()) return;
    // Whether a component joins an index depends on its type alone: asked once per type,
    // not once per index for every component a big world adds.
    const auto slot = static_cast<std::size_t>(component.typeSlot);
    if (indexesByType.size() <= slot) indexesByType.resize(slot + 1);
    Joins& joins = indexesByType[slot];
    if (!joins.known) {
        joins.known = true;
        for (auto& [type, index] : componentIndexes)
            if (index->Matches(component)) joins.indexes.push_back(index.get());
    }
    for (ComponentIndex* index : joins.indexes) index->Add(component.owner);
}

void Scene::NoteHierarchyChanged(SceneObject& object, HierarchyChange change) {
    if (clearing) return;
    for (std::size_t i = 0, n = serviceOrder.size(); i < n; ++i) serviceOrder[i]->HierarchyChanged(object, change);
}

void Scene::Clear() {
    // Roots first, in creation order; destruction of a root takes its subtree.
    // OnDestroy may create objects; a few rounds catch those too.
    for (int round = 0; round < 4 && ObjectCount() > 0; ++round) {
        std::vector<Ref<SceneObject>> roots;
        for (const auto& o : objects)
            if (o && !o->xform.Parent()) roots.emplace_back(o.get());
        for (auto& r : roots)
            if (r) DestroyNow(*r);
        CompactLists();
    }
    clearing = true;
    destroyQueue.clear();
    componentDestroyQueue.clear();
    routines.StopAll();
    tweens->KillAll();
    CompactLists();
    clearing = false;
}

}  // namespace Engine
