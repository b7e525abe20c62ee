/*
 * Holds the look and pose of one primitive and keeps its mesh record in step. Setters store the
 * value and then patch only that field of the live record through Edit(), while CreateRecord()
 * builds a full record from the stored fields, so changes made without a record are not lost.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

template <class F>
void MeshRenderer::Edit(F&& change) {
    RenderWorld* world = World();
    if (!world) return;
    if (MeshRecord* record = world->Meshes().Get(handle)) {
        change(*record);
        ++record->revision;
    }
}

void MeshRenderer::SetMesh(MeshKind value) {
    mesh = value;
    Edit([&](MeshRecord& r) { r.mesh = value; });
}

void MeshRenderer::SetColor(const Engine::Color& value) {
    color = value;
    Edit([&](MeshRecord& r) { r.color = value; });
}

void MeshRenderer::SetVisible(bool value) {
    visible = value;
    Edit([&](MeshRecord& r) { r.visible = value; });
}

void MeshRenderer::SetLocalPose(const Matrix4& value) {
    localPose = value;
    posed = value != Matrix4(1.0f);
    Edit([&](MeshRecord& r) { r.world = WorldPose(); });
}

// The local pose is on the right, so it applies first, inside the object's frame; an identity pose
// skips the multiplication.
Matrix4 MeshRenderer::WorldPose() const {
    return posed ? transform().LocalToWorld() * localPose : transform().LocalToWorld();
}

void MeshRenderer::CreateRecord(RenderWorld& world) {
    MeshRecord record;
    record.mesh = mesh;
    record.color = color;
    record.visible = visible;
    record.layer = sceneObject().Layer();
    record.world = WorldPose();
    handle = world.Meshes().Add(record);
}

void MeshRenderer::FreeRecord(RenderWorld& world) {
    world.Meshes().Remove(handle);
    handle = {};
}

void MeshRenderer::PushTransform(RenderWorld& world) {
    if (MeshRecord* record = world.Meshes().Get(handle)) {
        record->world = WorldPose();
        // The layer is refreshed only here and in CreateRecord().
        record->layer = sceneObject().Layer();
        ++record->revision;
    }
}

}  // namespace Engine
