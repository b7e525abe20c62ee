#include "gameplay/characters/FollowCamera.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

Engine::Vector3 FollowCamera::Goal() const { return target->transform().Position() + targetOffset; }

void FollowCamera::LateUpdate() {
    if (!target || !isUpdateEnabled) return;
    const float t = std::clamp(lerpValue * scene().GetTime().DeltaTime(), 0.0f, 1.0f);
    const Engine::Vector3 from = transform().Position();
    transform().SetPosition(from + (Goal() - from) * t);
}

void FollowCamera::SetTarget(Engine::Transform& targetTransform, bool updateImmediate, bool playSound) {
    if (playSound && sound) sound->PlayCameraToBuildingMoving();
    isUpdateEnabled = true;
    target = &targetTransform.sceneObject();
    if (updateImmediate) transform().SetPosition(Goal());
}

void FollowCamera::FollowTarget(const Engine::Vector3& fromPosition, float lerp) {
    if (!target) return;
    transform().SetPosition(fromPosition + (Goal() - fromPosition) * std::clamp(lerp, 0.0f, 1.0f));
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
