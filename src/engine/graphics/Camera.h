#pragma once
#include "engine/graphics/RenderWorld.h"

namespace Engine {

// A perspective camera at its object's transform, looking along its forward.
// The scene's main camera is the first one enabled that still is.
class Camera final : public RenderComponent {
public:
    float FieldOfView() const { return settings.fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return settings.nearClip; }
    void SetNearClipPlane(float value);
    float FarClipPlane() const { return settings.farClip; }
    void SetFarClipPlane(float value);
    const Color& BackgroundColor() const { return settings.background; }
    void SetBackgroundColor(const Color& value);
    // Distance fog towards the horizon colour; end <= start turns it off.
    void SetFog(float start, float end);

    RenderHandle Handle() const { return handle; }

protected:
    void CreateRecord(RenderWorld& world) override;
    void FreeRecord(RenderWorld& world) override;
    void PushTransform(RenderWorld& world) override;

private:
    void Push();

    CameraRecord settings;  // the camera's own copy; the world's record mirrors it
    RenderHandle handle;
};

}  // namespace Engine
