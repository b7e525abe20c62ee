#pragma once
// Keeps the camera at an offset from its target (the avatar, or a building the tutorial
// shows), easing toward it after all frame steps.
#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/common/ISoundPlayer.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

class FollowCamera final : public Engine::Component {
public:
    FollowCamera(Engine::Vector3 targetOffset, float lerpValue) : targetOffset(targetOffset), lerpValue(lerpValue) {}

    void LateUpdate() override;

    void SetTarget(Engine::Transform& targetTransform, bool updateImmediate, bool playSound);
    void EnableUpdate(bool enable) { isUpdateEnabled = enable; }
    const Engine::Vector3& TargetOffset() const { return targetOffset; }
    void SetTargetOffset(const Engine::Vector3& value) { targetOffset = value; }
    // Places the camera the fraction clamp01(lerp) of the way from `fromPosition` to its place.
    void FollowTarget(const Engine::Vector3& fromPosition, float lerp);

    void SetSoundPlayer(Common::ISoundPlayer* value) { sound = value; }
    bool IsUpdateEnabled() const { return isUpdateEnabled; }

    // How much further back than its offset the camera stands on the screen it draws to: 1 on
    // a landscape screen, more on a narrower one.
    float FramingScale() const;

private:
    Engine::Vector3 Goal() const;

    Engine::Vector3 targetOffset;
    Engine::Ref<Engine::SceneObject> target;
    float lerpValue;
    bool isUpdateEnabled = false;
    Common::ISoundPlayer* sound = nullptr;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
