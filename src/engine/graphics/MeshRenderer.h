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

protected:
    void CreateRecord(RenderWorld& world) override;
    void FreeRecord(RenderWorld& world) override;
    void PushTransform(RenderWorld& world) override;

private:
    template <class F>
    void Edit(F&& change);

    MeshKind mesh;
    Engine::Color color;
    bool visible = true;
    RenderHandle handle;
};

}  // namespace Engine
