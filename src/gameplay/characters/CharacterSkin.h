/*
 * Holds the parts of one visual model and switches its backpack look. The parts are fixed at
 * construction, so another look means another skin object.
 */
#pragma once
// The avatar's exchangeable visual model: the backpack models, the animation controller and
// where hit effects appear.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/characters/AnimationController.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

class CharacterSkin final : public Engine::Component {
public:
    struct Parts {
        Engine::SceneObject* emptyBackpack = nullptr;
        Engine::SceneObject* fullBackpack = nullptr;
        Characters::AnimationController* animationController = nullptr;
        Engine::Transform* hitEffectTransform = nullptr;  // this object's transform when not set
    };

    // Leaves all parts unset; SetupBackpack then does nothing, and hit effects appear at this
    // object's own transform.
    CharacterSkin() = default;
    explicit CharacterSkin(Parts parts)
        : emptyBackpack(parts.emptyBackpack),
          fullBackpack(parts.fullBackpack),
          animationController(parts.animationController),
          hitEffectTransform(parts.hitEffectTransform) {}

    // Null when the skin has no controller, so callers must test it.
    Characters::AnimationController* AnimationController() const { return animationController.Get(); }
    Engine::Transform& HitEffectTransform() const { return hitEffectTransform ? *hitEffectTransform : transform(); }

    // The empty model is shown in both cases and the full one is added to it: true shows the empty
    // model alone, false shows both. Either may be missing.
    void SetupBackpack(bool isEmpty) {
        if (emptyBackpack) emptyBackpack->SetActive(true);
        if (fullBackpack) fullBackpack->SetActive(!isEmpty);
    }

private:
    Engine::Ref<Engine::SceneObject> emptyBackpack;
    Engine::Ref<Engine::SceneObject> fullBackpack;
    Engine::Ref<Characters::AnimationController> animationController;
    Engine::Transform* hitEffectTransform = nullptr;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
