#include "engine/graphics/RenderWorld.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

Matrix4 CameraRecord::View() const {
    Vector3 eye = Position();
    Vector3 forward = glm::normalize(Vector3(world[2]));
    Vector3 up = glm::normalize(Vector3(world[1]));
    // Left-handed like the world (+z forward, x right), so the picture is not mirrored.
    return glm::lookAtLH(eye, eye + forward, up);
}

Matrix4 CameraRecord::Projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

RenderWorld::RenderWorld(Scene& scene) : scene(scene) {}

RenderWorld::~RenderWorld() {
    // The scene disables every component before its services go, so this only
    // guards against a world torn down on its own.
    for (auto& [object, components] : bound)
        for (RenderComponent* c : components) c->world = nullptr;
}

template <class R>
static const R* Earliest(const RecordPool<R>& pool) {
    const R* best = nullptr;
    pool.ForEach([&](const R& r) {
        if (!best || r.order < best->order) best = &r;
    });
    return best;
}

const CameraRecord* RenderWorld::MainCamera() const { return Earliest(cameras); }
const LightRecord* RenderWorld::MainLight() const { return Earliest(lights); }

int RenderWorld::Sync() {
    auto& changed = scene.Changed(kChannelRender);
    int pushed = 0;
    for (SceneObject* object : changed) {
        object->transform().ClearChanged(kChannelRender);
        auto it = bound.find(object);
        if (it == bound.end()) continue;  // its render components were disabled since
        for (RenderComponent* c : it->second) {
            c->PushTransform(*this);
            ++pushed;
        }
    }
    changed.clear();
    return pushed;
}

void RenderWorld::Bind(RenderComponent& component) {
    auto& list = bound[&component.sceneObject()];
    if (list.empty()) component.transform().Watch(kChannelRender);
    list.push_back(&component);
}

void RenderWorld::Unbind(RenderComponent& component) {
    auto it = bound.find(&component.sceneObject());
    if (it == bound.end()) return;
    std::erase(it->second, &component);
    if (!it->second.empty()) return;
    component.transform().Unwatch(kChannelRender);
    bound.erase(it);
}

void RenderComponent::OnEnable() {
    world = &scene().Service<RenderWorld>();
    CreateRecord(*world);
    world->Bind(*this);
}

void RenderComponent::OnDisable() {
    if (!world) return;
    world->Unbind(*this);
    FreeRecord(*world);
    world = nullptr;
}

}  // namespace Engine
