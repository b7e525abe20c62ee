#pragma once
// Builds the avatar's object tree (body, skin, detector, in-world views), its joystick and
// its follow camera into a scene.
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Configuration {
class CharacterConfig;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class CharacterSkin;
class CharacterStateMachine;
class FollowCamera;
class Joystick;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters

namespace Tessaloom::Gorvex::Content {

struct AvatarObjects {
    Gameplay::Characters::CharacterStateMachine* character = nullptr;
    Gameplay::Characters::Joystick* joystick = nullptr;
    Gameplay::Characters::FollowCamera* followCamera = nullptr;
};

// Makes `root` one of the avatar's looks, a template the avatar can wear (SetSkin): its parts
// named "Backpack" and "BackpackLoad" become the empty and the full backpack, an animator plays
// the scene's "avatar" controller (none without one) and hits show at `hitPoint`.
Gameplay::Characters::CharacterSkin& AddCharacterSkin(Engine::Scene& scene, Engine::SceneObject& root,
                                                      const Engine::Vector3& hitPoint);

// The avatar is on the "Damageable" layer with the tag "Player". Its skin's animator plays the
// scene's "avatar" controller (AnimatorLibrary); a scene without one gives the skin no animator.
// It wears the first of the configuration's looks, or a plain body when content has none.
// A small shadow quad follows the avatar. The follow camera goes on
// the scene's first camera, or on a new one when there is none.
AvatarObjects BuildAvatar(Engine::Scene& scene, const Configuration::CharacterConfig& config);

}  // namespace Tessaloom::Gorvex::Content
