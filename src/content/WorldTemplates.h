#pragma once
// The object trees of the world's templates: blocks (plain and hidden), monsters, and the
// models, shards and effects made of coloured primitives that content describes.
#include <string>
#include <vector>

#include "config/AssetNames.h"
#include "engine/core/Math.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Gameplay {
class ShadowPlane;
}

namespace Tessaloom::Gorvex::Content {

// One primitive of a model, in the model's frame.
struct PrimitivePart {
    Engine::MeshKind mesh = Engine::MeshKind::Cube;
    Engine::Color color;
    Engine::Vector3 position{0, 0, 0};
    Engine::Vector3 scale{1, 1, 1};
    Engine::Vector3 rotation{0, 0, 0};  // Euler degrees
};

// A model template: its primitives and, for the models that need one, what it carries.
struct ModelVisual {
    enum class Kind { Plain, BlockSkin, EnemySkin, CharacterSkin };
    Configuration::TemplateName name;
    Kind kind = Kind::Plain;
    std::vector<PrimitivePart> parts;
    Configuration::EffectName destructionEffect;  // block skins
    // Monster skins: where hits show, the top of the model, and the body's radius and height.
    // Avatar skins use hitPoint too.
    Engine::Vector3 hitPoint{0, 0.5f, 0.4f};
    Engine::Vector3 upperPart{0, 1, 0};
    float bodyRadius = 0.5f;
    float bodyHeight = 1;
};

struct EffectVisual {
    Configuration::EffectName name;
    Engine::ParticleSettings particles;
};

// A block object: on the "Damageable" layer with a body, a model root, and a status bar
// (health bar, damage numbers, loot preview) above it.
void RegisterBlockTemplate(Engine::Scene& scene, const Configuration::TemplateName& name, bool hidden,
                           const Configuration::EffectName& hitEffect, float bodyRadius = 0.6f);
// A monster object: like a block, with a detector that admits only the avatar and a
// navigation agent.
void RegisterEnemyTemplate(Engine::Scene& scene, const Configuration::TemplateName& name,
                           const Configuration::EffectName& hitEffect);
// A monster skin's animator plays the controller the scene's AnimatorLibrary holds under the
// model's name, when it holds one. A model the scene's PoseLibrary rigs gets its parts' pivots
// and a ProceduralPose that moves them from the nearest animator at or above the model.
void RegisterModel(Engine::Scene& scene, const ModelVisual& model);
// A ground shadow quad of `size` by `size` under the parent, just above the ground.
Gameplay::ShadowPlane& AddShadow(Engine::Scene& scene, Engine::SceneObject& parent, float size, bool isStatic,
                                 bool isMain = false);
void RegisterEffect(Engine::Scene& scene, const EffectVisual& effect);

}  // namespace Tessaloom::Gorvex::Content
