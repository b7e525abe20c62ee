#pragma once
#include "engine/graphics/RenderWorld.h"

namespace Engine {

// A directional light shining along its object's forward, plus the ambient
// light of the scene. The first one enabled lights the scene.
class Light final : public RenderComponent {
public:
    const Engine::Color& GetColor() const { return settings.color; }
    void SetColor(const Engine::Color& value);
    float Intensity() const { return settings.intensity; }
    void SetIntensity(float value);
    const Engine::Color& Ambient() const { return settings.ambient; }
    void SetAmbient(const Engine::Color& value);

    RenderHandle Handle() const { return handle; }

protected:
    void CreateRecord(RenderWorld& world) override;
    void FreeRecord(RenderWorld& world) override;
    void PushTransform(RenderWorld& world) override;

private:
    void Push();

    LightRecord settings;
    RenderHandle handle;
};

}  // namespace Engine
