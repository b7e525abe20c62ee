#include "gameplay/characters/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

namespace {
constexpr float kLandscapeAspect = 16.0f / 9.0f;  // the screen the offset is set for
constexpr float kFramingExponent = 0.8f;          // most of the width kept, the avatar not lost in the distance
}  // namespace

float FollowCamera::FramingScale() const {
    // A narrower screen sees less of the world across: the camera stands further back along its
    // offset (the avatar stays where it is on the screen), so that the buildings beside the
    // start stay in the picture as they are in a landscape window.
    const Engine::Input& input = scene().GetInput();
    if (input.screenWidth <= 0 || input.screenHeight <= 0) return 1;
    const float aspect = static_cast<float>(input.screenWidth) / static_cast<float>(input.screenHeight);
    if (aspect >= kLandscapeAspect) return 1;
    return std::pow(kLandscapeAspect / aspect, kFramingExponent);
}

Engine::Vector3 FollowCamera::Goal() const { return target->transform().Position() + targetOffset * FramingScale(); }

void FollowCamera::LateUpdate() {
    if (!target || !isUpdateEnabled) return;
    // With lerpValue 5 and a frame of 0.02, t is 0.1; the clamp keeps a long frame from
    // overshooting.
    const float t = std::clamp(lerpValue * scene().GetTime().DeltaTime(), 0.0f, 1.0f);
    const Engine::Vector3 from = transform().Position();
    transform().SetPosition(from + (Goal() - from) * t);
}

void FollowCamera::SetTarget(Engine::Transform& targetTransform, bool updateImmediate, bool playSound) {
    if (playSound && sound) sound->PlayCameraToBuildingMoving();
    // A new target also resumes following after EnableUpdate(false).
    isUpdateEnabled = true;
    target = &targetTransform.sceneObject();
    if (updateImmediate) transform().SetPosition(Goal());
}

void FollowCamera::FollowTarget(const Engine::Vector3& fromPosition, float lerp) {
    if (!target) return;
    transform().SetPosition(fromPosition + (Goal() - fromPosition) * std::clamp(lerp, 0.0f, 1.0f));
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
