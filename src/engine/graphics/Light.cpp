/*
 * Keeps a directional light's settings and copies them whole into its RenderWorld record after
 * each change. Without a world the setters only store, and CreateRecord() hands the stored values
 * over with the current direction.
 */
#include "engine/graphics/Light.h"

#include "engine/scene/Transform.h"

namespace Engine {

void Light::SetColor(const Engine::Color& value) {
    settings.color = value;
    Push();
}

void Light::SetIntensity(float value) {
    settings.intensity = value;
    Push();
}

void Light::SetAmbient(const Engine::Color& value) {
    settings.ambient = value;
    Push();
}

void Light::Push() {
    RenderWorld* world = World();
    if (!world) return;
    if (LightRecord* record = world->Lights().Get(handle)) {
        ++settings.revision;
        *record = settings;
    }
}

void Light::CreateRecord(RenderWorld& world) {
    settings.direction = transform().Forward();
    // Taken anew for each record; MainLight() picks the record with the lowest order.
    settings.order = world.NextOrder();
    handle = world.Lights().Add(settings);
}

void Light::FreeRecord(RenderWorld& world) {
    world.Lights().Remove(handle);
    handle = {};
}

void Light::PushTransform(RenderWorld& world) {
    if (LightRecord* record = world.Lights().Get(handle)) {
        settings.direction = transform().Forward();
        ++settings.revision;
        *record = settings;
    }
}

}  // namespace Engine
