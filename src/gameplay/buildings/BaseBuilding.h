#pragma once
// What every building the avatar can walk into shares: its id (the key of its saved record),
// texts, the slot of its current look, its trigger, and telling the visitor when it enters
// or leaves.
#include <string>

#include "config/AssetNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/BuildingViews.h"
#include "gameplay/buildings/ScalableBuildingTrigger.h"
#include "gameplay/common/IDamageableObject.h"

namespace Engine {
class Collider;
}

namespace Tessaloom::Gorvex::Gameplay::Buildings {

class BaseBuilding : public Engine::Component, public Common::ISaveObject {
public:
    struct Settings {
        std::string id;
        std::string buildingName;
        std::string buildingDescription;
        std::string buildingGoalText;
        Engine::SceneObject* skinRoot = nullptr;
        ScalableBuildingTrigger* scalableBuildingTrigger = nullptr;
        ViewControllers::TextLabel* groundStatusLabel = nullptr;  // may be absent
    };

    explicit BaseBuilding(Settings settings);

    // --- ISaveObject
    const std::string& Id() const override { return id; }
    void SetId(std::string value) override { id = std::move(value); }

    const std::string& BuildingName() const { return buildingName; }
    const std::string& BuildingDescription() const { return buildingDescription; }
    const std::string& BuildingGoal() const { return buildingGoalText; }

    void Setup(float triggerRadius);
    // Replaces the building's look by a new copy of the template.
    void SetSkin(const Configuration::TemplateName& skinPrefab);
    void SetupVisitor(Engine::Collider* otherCollider, bool isVisited);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    Engine::SceneObject* SkinRoot() const { return skinRoot.Get(); }
    ViewControllers::TextLabel* GroundStatusLabel() const { return groundStatusLabel.Get(); }
    ScalableBuildingTrigger* Trigger() const { return scalableBuildingTrigger.Get(); }

protected:
    // Destroys every child of the skin root (at the end of the frame).
    void ClearSkin();
    void ShowGroundLabel(bool shown);

    std::string id;
    std::string buildingName;
    std::string buildingDescription;
    std::string buildingGoalText;
    Engine::Ref<Engine::SceneObject> skinRoot;
    Engine::Ref<ScalableBuildingTrigger> scalableBuildingTrigger;
    Engine::Ref<ViewControllers::TextLabel> groundStatusLabel;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
