/*
 * Keeps a camera's settings and mirrors them into the RenderWorld's camera record. A setter
 * changes the local copy first and then calls Push(), so a change made without a world is kept and
 * enters the record that CreateRecord() adds later.
 */
#include "engine/graphics/Camera.h"

#include "engine/scene/Transform.h"

namespace Engine {

void Camera::SetFieldOfView(float degrees) {
    settings.fieldOfView = degrees;
    Push();
}

void Camera::SetNearClipPlane(float value) {
    settings.nearClip = value;
    Push();
}

void Camera::SetFarClipPlane(float value) {
    settings.farClip = value;
    Push();
}

void Camera::SetBackgroundColor(const Color& value) {
    settings.background = value;
    Push();
}

void Camera::SetFog(float start, float end) {
    settings.fogStart = start;
    settings.fogEnd = end;
    Push();
}

void Camera::Push() {
    RenderWorld* world = World();
    if (!world) return;
    if (CameraRecord* record = world->Cameras().Get(handle)) {
        // The revision is raised before the copy, so the record gets the new number; counting in
        // the record alone would be undone by the next whole copy.
        ++settings.revision;
        *record = settings;
    }
}

void Camera::CreateRecord(RenderWorld& world) {
    settings.world = transform().LocalToWorld();
    settings.order = world.NextOrder();
    handle = world.Cameras().Add(settings);
}

void Camera::FreeRecord(RenderWorld& world) {
    world.Cameras().Remove(handle);
    handle = {};
}

void Camera::PushTransform(RenderWorld& world) {
    if (CameraRecord* record = world.Cameras().Get(handle)) {
        settings.world = transform().LocalToWorld();
        ++settings.revision;
        *record = settings;
    }
}

}  // namespace Engine
