#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Scene;

namespace Detail {

// What dynamic_cast from Component* to one type does to each kind of component (the
// most-derived type fixes it): the pointer adjustment, or kNone when it fails. Scenes
// ask for components by type all the time, and the casts' type comparisons used to
// take most of a frame.
class CastCache {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    // The remembered adjustment, or nullptr before the first cast of that type. Inline: a
    // frame asks hundreds of times.
    const std::ptrdiff_t* Find(const std::type_info& type) const {
        if (slots.empty()) return nullptr;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = Slot(type, mask);; i = (i + 1) & mask) {
            if (slots[i].first == &type) return &slots[i].second;
            if (!slots[i].first) return nullptr;
        }
    }
    void Add(const std::type_info& type, std::ptrdiff_t adjustment);

private:
    // Fibonacci hashing of the address: type_info objects are aligned, so the low bits say little.
    static std::size_t Slot(const std::type_info& type, std::size_t mask) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(&type) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    // Open addressing, a power of two of slots, at most half of them used.
    std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> slots;
    std::size_t used = 0;
};

// A number for each exact component type, given at its first component: the scene keeps its
// components by it.
std::size_t NewComponentTypeSlot();
template <class T>
std::size_t ComponentTypeSlot() {
    static const std::size_t slot = NewComponentTypeSlot();
    return slot;
}

template <class T>
T* ComponentCast(Component& component) {
    static CastCache cache;
    const std::type_info& type = typeid(component);
    const auto base = reinterpret_cast<std::uintptr_t>(&component);
    if (const std::ptrdiff_t* adjustment = cache.Find(type))
        return *adjustment == CastCache::kNone ? nullptr : reinterpret_cast<T*>(base + *adjustment);
    T* cast = dynamic_cast<T*>(&component);
    cache.Add(type, cast ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(cast) - base) : CastCache::kNone);
    return cast;
}

}  // namespace Detail

// A node of the scene: name, tag, layer, active flag, transform and components.
// The scene owns every object; an object owns its components.
class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Engine::Scene& scene() const { return owner; }
    Engine::Transform& transform() { return xform; }
    const Engine::Transform& transform() const { return xform; }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Deactivating disables the components of the whole subtree and stops their routines.
    void SetActive(bool value);
    bool DestroyRequested() const { return destroyRequested; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), Detail::ComponentTypeSlot<T>());
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = Detail::ComponentCast<T>(*c); t && !c->destroyRequested) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components)
            if (auto* t = Detail::ComponentCast<T>(*c); t && !c->destroyRequested) found.push_back(t);
        return found;
    }

    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : xform.Children())
            if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->xform.Parent() ? &o->xform.Parent()->sceneObject() : nullptr)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Scene;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (T* t : GetComponents<T>()) found.push_back(t);
        for (Transform* child : xform.Children()) child->sceneObject().CollectInChildren<T>(found, includeInactive);
    }

    // `typeSlot`: ComponentTypeSlot of the component's exact type.
    void Attach(std::unique_ptr<Component> component, std::size_t typeSlot);

    Scene& owner;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyRequested = false;
    bool destroying = false;  // its destruction is under way: components added now never wake
    int sceneIndex = -1;
    int indexedIn = 0;  // how many of the scene's component indexes hold it: most objects are in none
    Engine::Transform xform;
    std::vector<std::unique_ptr<Component>> components;
};

}  // namespace Engine
