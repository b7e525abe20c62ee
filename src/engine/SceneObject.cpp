#include "engine/SceneObject.h"

#include "engine/Scene.h"

namespace Engine {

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

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner = this;
    components.push_back(std::move(component));
    owner.SyncComponent(c);
}

}  // namespace Engine
