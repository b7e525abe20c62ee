/*
 * Two visual effects: one lets a particle system remove its own object once it stops, the other
 * multiplies a transform's starting scale by a curve, frame by frame.
 */
#include "utils/SceneExtensions.h"

#include "engine/graphics/Particles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Tessaloom::Gorvex::Utils::Extensions {

void SceneExtensions::PlayAndDestroy(Engine::ParticleSystem& particles) {
    particles.Settings().stopAction = Engine::ParticleStopAction::Destroy;
    particles.Play();
}

Engine::Routine SceneExtensions::Bounce(Engine::Transform& transform, Engine::AnimationCurve curve) {
    const Engine::Vector3 base = transform.LocalScale();
    const Engine::Time& time = transform.sceneObject().scene().GetTime();
    float elapsed = 0;
    while (elapsed <= curve.LastKeyTime()) {
        transform.SetLocalScale(base * curve.Evaluate(elapsed));
        elapsed += time.DeltaTime();
        co_await Engine::WaitForNextFrame();
    }
    // The loop rarely lands on the last key: with that key at 0.3 s and frames of 0.2 s it samples
    // 0 and 0.2, then leaves at 0.4, so the end value is set here.
    const float last = curve.Keys().empty() ? curve.Evaluate(elapsed) : curve.Keys().back().value;
    transform.SetLocalScale(base * last);
}

}  // namespace Tessaloom::Gorvex::Utils::Extensions
