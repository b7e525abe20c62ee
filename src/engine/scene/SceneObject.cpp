#include "engine/scene/SceneObject.h"

#include <atomic>

#include <algorithm>

#include "engine/scene/Scene.h"

namespace Engine {

namespace Detail {

void CastCache::Add(const std::type_info& type, std::ptrdiff_t adjustment) {
    if (2 * (used + 1) > slots.size()) {
        std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> old(std::max<std::size_t>(16, 2 * slots.size()));
        old.swap(slots);
        used = 0;
        for (const auto& [t, a] : old)
            if (t) Add(*t, a);
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t i = Slot(type, mask);
    while (slots[i].first && slots[i].first != &type) i = (i + 1) & mask;
    if (!slots[i].first) ++used;
    slots[i] = {&type, adjustment};
}

}  // namespace Detail

SceneObject::SceneObject(Scene& scene, std::string name) : owner(scene), name(std::move(name)), xform(*this) {}

SceneObject::~SceneObject() {
    MarkDestroyed();
    // Components go first so that none outlives the object it points at.
    components.clear();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    owner.SyncActivation(*this);
}

namespace Detail {
std::size_t NewComponentTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace Detail

void SceneObject::Attach(std::unique_ptr<Component> component, std::size_t typeSlot) {
    Component& c = *component;
    c.owner = this;
    // Room for a few at once: objects mostly carry one to four, and growing one by one
    // was an allocation per component.
    if (components.empty()) components.reserve(4);
    components.push_back(std::move(component));
    owner.RegisterComponent(c, typeSlot);
    owner.IndexComponent(c);
    owner.SyncComponent(c);
}

}  // namespace Engine
