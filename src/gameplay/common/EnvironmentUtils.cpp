/*
 * Creates a block from a template in the scene that owns mapTransform, then gives it an id and its
 * configuration.
 */
#include "gameplay/common/EnvironmentUtils.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "gameplay/world/Block.h"

namespace Tessaloom::Gorvex::Gameplay::Common {

Spawners::Block& EnvironmentUtils::SpawnBlock(const Configuration::BlocksConfig& config,
                                              const Configuration::TemplateName& blockPrefab,
                                              const Configuration::BlockInfo& blockInfo,
                                              const Engine::Vector3& position, Engine::Transform& mapTransform) {
    Engine::Scene& scene = mapTransform.sceneObject().scene();
    Engine::SceneObject& object = scene.Instantiate(blockPrefab, position, Engine::IdentityRotation(), &mapTransform);
    auto* block = object.GetComponent<Spawners::Block>();
    // The new object is destroyed before the throw, so a template without a Block does not leave a
    // stray object under the map.
    if (!block) {
        scene.Destroy(object);
        throw Engine::ArgumentException("The template " + blockPrefab + " has no Block");
    }
    block->SetId("-1_-1");
    block->Setup(blockInfo, config);
    // The reference is to a component of the new scene object, so it must not be used after that
    // object is destroyed.
    return *block;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Common
