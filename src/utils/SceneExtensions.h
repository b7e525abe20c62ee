#pragma once
// Small visual routines shared by views and world objects.
#include "engine/tween/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Routine.h"

namespace Engine {
class ParticleSystem;
class Transform;
}

namespace Tessaloom::Gorvex::Utils::Extensions {

struct SceneExtensions {
    // Scales the transform by the curve over the curve's time, frame by frame, ending on the
    // last key's value. The caller starts it on a component of the transform's object, so it
    // stops with that object.
    static Engine::Routine Bounce(Engine::Transform& transform, Engine::AnimationCurve curve);
    // Plays a one-off effect whose object goes away when the effect has stopped.
    static void PlayAndDestroy(Engine::ParticleSystem& particles);
    static Engine::Color SetAlpha(Engine::Color color, float alpha) {
        color.a = alpha;
        return color;
    }
};

}  // namespace Tessaloom::Gorvex::Utils::Extensions
