#pragma once
// The base: the avatar unloads its backpack here and heals. Not a BaseBuilding: it offers
// no popup.
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/ScalableBuildingTrigger.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

class MainBuilding final : public Engine::Component {
public:
    MainBuilding(ScalableBuildingTrigger* scalableBuildingTrigger, Engine::SceneObject* respawnPoint)
        : scalableBuildingTrigger(scalableBuildingTrigger), respawnPoint(respawnPoint) {}

    void Setup(float radiusTriggerBuilding);

    // Where a revived avatar is placed; the building's own position without a respawn point.
    Engine::Vector3 RespawnPoint() const;
    Engine::Event<>& OnCharacterCollectedResources() { return onCharacterCollectedResources; }

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    Engine::Ref<ScalableBuildingTrigger> scalableBuildingTrigger;
    Engine::Ref<Engine::SceneObject> respawnPoint;
    Engine::Event<> onCharacterCollectedResources;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
