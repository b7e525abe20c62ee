#pragma once
#include "engine/graphics/RenderWorld.h"

namespace Engine {

// Draws one built-in primitive with a flat colour at its object's transform.
class MeshRenderer final : public RenderComponent {
public:
    explicit MeshRenderer(MeshKind mesh = MeshKind::Cube, Color color = Color::White()) : mesh(mesh), color(color) {}

    MeshKind Mesh() const { return mesh; }
    void SetMesh(MeshKind value);
    const Engine::Color& GetColor() const { return color; }
    void SetColor(const Engine::Color& value);
    // Hidden keeps the record (and its place) but draws nothing.
    bool Visible() const { return visible; }
    void SetVisible(bool value);

    // The record while enabled, else an empty handle.
    RenderHandle Handle() const { return handle; }

    // Where the primitive sits within its object (identity unless set): several primitives
    // that never move apart share one object instead of an object each.
    const Matrix4& LocalPose() const { return localPose; }
    void SetLocalPose(const Matrix4& value);

protected:
    bool OnlyDrawn() const override { return true; }
    void CreateRecord(RenderWorld& world) override;
    void FreeRecord(RenderWorld& world) override;
    void PushTransform(RenderWorld& world) override;

private:
    template <class F>
    void Edit(F&& change);

    Matrix4 WorldPose() const;

    MeshKind mesh;
    Engine::Color color;
    bool visible = true;
    bool posed = false;  // localPose is not the identity
    Matrix4 localPose{1.0f};
    RenderHandle handle;
};

}  // namespace Engine
