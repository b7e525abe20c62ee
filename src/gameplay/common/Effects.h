#pragma once
// One-shot particle effects spawned into the world by template name.
#include "config/AssetNames.h"
#include "engine/core/Math.h"

namespace Engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace Engine

namespace Tessaloom::Gorvex::Gameplay::Common {

// Creates the effect at the position with no rotation, plays its particle systems and
// destroys it once they are done (at once when it has none). Nothing for an empty name or
// a name without a template.
Engine::SceneObject* SpawnEffect(Engine::Scene& scene, const Configuration::EffectName& effect,
                                 const Engine::Vector3& position, Engine::Transform* parent = nullptr);

}  // namespace Tessaloom::Gorvex::Gameplay::Common
