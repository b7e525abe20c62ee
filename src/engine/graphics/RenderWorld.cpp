/*
 * Keeps the render records and the lists of enabled render components. OnEnable() creates a record
 * and binds the component, or, when the world is not presented and the component is only drawn,
 * parks it without a record until SetPresented(true). Sync() carries changed transforms into the
 * records of bound components, and MainCamera() and MainLight() pick the record with the lowest
 * order.
 */
#include "engine/graphics/RenderWorld.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

Matrix4 CameraRecord::View() const {
    Vector3 eye = Position();
    // Columns 2 and 1 are the object's forward and up axes; normalizing removes its scale.
    Vector3 forward = glm::normalize(Vector3(world[2]));
    Vector3 up = glm::normalize(Vector3(world[1]));
    // Left-handed like the world (+z forward, x right), so the picture is not mirrored.
    return glm::lookAtLH(eye, eye + forward, up);
}

Matrix4 CameraRecord::Projection(float aspect) const {
    // NO means clip depth from -1 to 1. An aspect of 0 or less falls back to 1, which avoids a
    // division by zero.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

RenderWorld::RenderWorld(Scene& scene) : scene(scene) {}

RenderWorld::~RenderWorld() {
    // The scene disables every component before its services go, so this only
    // guards against a world torn down on its own.
    for (RenderComponent* list : {firstBound, firstDozing})
        for (RenderComponent* c = list; c;) {
            // Read first, since the links are cleared below.
            RenderComponent* next = c->nextBound;
            c->world = nullptr;
            c->previousBound = c->nextBound = nullptr;
            c->bound = c->dozing = false;
            c = next;
        }
}

void RenderWorld::SetPresented(bool value) {
    presented = value;
    if (!presented) return;
    // Watched from now on: what was enabled meanwhile gets its record.
    while (RenderComponent* c = firstDozing) {
        // Undoze() must come before Bind(), because both lists use the same link fields; it also
        // removes the head, which ends the loop.
        Undoze(*c);
        c->CreateRecord(*this);
        Bind(*c);
    }
}

void RenderWorld::Doze(RenderComponent& component) {
    component.dozing = true;
    component.previousBound = nullptr;
    component.nextBound = firstDozing;
    if (firstDozing) firstDozing->previousBound = &component;
    firstDozing = &component;
}

void RenderWorld::Undoze(RenderComponent& component) {
    if (component.previousBound) component.previousBound->nextBound = component.nextBound;
    else firstDozing = component.nextBound;
    if (component.nextBound) component.nextBound->previousBound = component.previousBound;
    component.previousBound = component.nextBound = nullptr;
    component.dozing = false;
}


template <class R>
static const R* Earliest(const RecordPool<R>& pool) {
    const R* best = nullptr;
    pool.ForEach([&](const R& r) {
        // The strict comparison keeps the first record met on a tie; an empty pool gives null.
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
        // Its render components that are still enabled (some may have been disabled since).
        for (const auto& component : object->Components())
            if (auto* c = Detail::ComponentCast<RenderComponent>(*component); c && c->bound && c->world == this) {
                c->PushTransform(*this);
                // Counts components, not objects: an object with two bound renderers adds 2.
                ++pushed;
            }
    }
    changed.clear();
    return pushed;
}

bool RenderWorld::OthersBound(const RenderComponent& component) const {
    for (const auto& c : component.sceneObject().Components())
        if (auto* r = Detail::ComponentCast<RenderComponent>(*c); r && r != &component && r->bound && r->world == this)
            return true;
    return false;
}

void RenderWorld::Bind(RenderComponent& component) {
    if (component.bound) return;
    // The components of an object share one watch: the first bound starts it and the last unbound
    // ends it in Unbind(), so disabling one of two renderers leaves the other following the
    // transform.
    if (!OthersBound(component)) component.transform().Watch(kChannelRender);
    component.bound = true;
    component.previousBound = nullptr;
    component.nextBound = firstBound;
    if (firstBound) firstBound->previousBound = &component;
    firstBound = &component;
}

void RenderWorld::Unbind(RenderComponent& component) {
    if (!component.bound) return;
    if (component.previousBound) component.previousBound->nextBound = component.nextBound;
    else firstBound = component.nextBound;
    if (component.nextBound) component.nextBound->previousBound = component.previousBound;
    component.previousBound = component.nextBound = nullptr;
    component.bound = false;
    if (!OthersBound(component)) component.transform().Unwatch(kChannelRender);
}

void RenderComponent::OnEnable() {
    world = &scene().Service<RenderWorld>();
    if (!world->Presented() && OnlyDrawn()) {
        world->Doze(*this);
        return;
    }
    CreateRecord(*world);
    world->Bind(*this);
}

void RenderComponent::OnDisable() {
    // The world's destructor clears this pointer, so a disable that comes after it does nothing.
    if (!world) return;
    // A dozing component has no record and no watch, so leaving the list is enough.
    if (dozing) {
        world->Undoze(*this);
    } else {
        world->Unbind(*this);
        FreeRecord(*world);
    }
    world = nullptr;
}

}  // namespace Engine
