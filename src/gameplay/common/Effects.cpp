/*
 * Creates a particle effect from a template, starts its particle systems together and ties the
 * object's lifetime to one of them.
 */
#include "gameplay/common/Effects.h"

#include "engine/graphics/Particles.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Gameplay::Common {

Engine::SceneObject* SpawnEffect(Engine::Scene& scene, const Configuration::EffectName& effect,
                                 const Engine::Vector3& position, Engine::Transform* parent) {
    if (effect.empty() || !scene.HasTemplate(effect)) return nullptr;
    Engine::SceneObject& object = scene.Instantiate(effect, position, Engine::IdentityRotation(), parent);
    const auto systems = object.GetComponentsInChildren<Engine::ParticleSystem>();
    if (systems.empty()) {
        scene.Destroy(object);
        return &object;
    }
    // The root system takes the object with it when it finishes.
    Engine::ParticleSystem* root = object.GetComponent<Engine::ParticleSystem>();
    // When the object itself carries no system, the first one found among its children decides
    // when the whole effect ends.
    if (!root) root = systems.front();
    // The built-in stop action is turned off to leave removal to the Stopped handler, which is
    // added before Play so that an early stop is not missed.
    root->Settings().stopAction = Engine::ParticleStopAction::None;
    root->Stopped().Add(object, [&object] { object.scene().Destroy(object); });
    for (Engine::ParticleSystem* system : systems) system->Play();
    return &object;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Common
