/*
 * Swaps the look under a building's skin root and passes trigger contacts on to whoever caused
 * them. Entering and leaving both run through SetupVisitor, which tells the other object's visitor
 * component which building it is at; the same two handlers then hide or bring back the compass of
 * a Character. Skin root, trigger and ground label may each be missing, and the method that needs
 * one then does nothing with it.
 */
#include "gameplay/buildings/BaseBuilding.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Character.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

BaseBuilding::BaseBuilding(Settings settings)
    : id(std::move(settings.id)),
      buildingName(std::move(settings.buildingName)),
      buildingDescription(std::move(settings.buildingDescription)),
      buildingGoalText(std::move(settings.buildingGoalText)),
      skinRoot(settings.skinRoot),
      scalableBuildingTrigger(settings.scalableBuildingTrigger),
      groundStatusLabel(settings.groundStatusLabel) {}

void BaseBuilding::Setup(float triggerRadius) {
    if (scalableBuildingTrigger) scalableBuildingTrigger->Setup(triggerRadius);
}

void BaseBuilding::ClearSkin() {
    if (!skinRoot) return;
    // A copy: destroying detaches children from the list being walked.
    const std::vector<Engine::Transform*> children = skinRoot->transform().Children();
    for (Engine::Transform* child : children) scene().Destroy(child->sceneObject());
}

void BaseBuilding::SetSkin(const Configuration::TemplateName& skinPrefab) {
    // Clearing comes before the template check, so an empty template name leaves the building
    // without a look. The old children go at the end of the frame and can still be listed beside
    // the new one until then.
    ClearSkin();
    if (!skinRoot || skinPrefab.empty()) return;
    scene().Instantiate(skinPrefab, &skinRoot->transform());
}

void BaseBuilding::ShowGroundLabel(bool shown) {
    if (groundStatusLabel) groundStatusLabel->sceneObject().SetActive(shown);
}

void BaseBuilding::SetupVisitor(Engine::Collider* otherCollider, bool isVisited) {
    if (!otherCollider) return;
    auto* visitor = otherCollider->sceneObject().GetComponent<Characters::IBuildingVisitor>();
    // Colliders without a visitor component are ignored.
    if (!visitor) return;
    if (isVisited) visitor->VisitBuilding(*this);
    else visitor->LeftBuilding(*this);
}

void BaseBuilding::OnTriggerEnter(Engine::Collider& other) {
    SetupVisitor(&other, true);
    if (auto* avatar = other.sceneObject().GetComponent<Characters::Character>()) avatar->HideCompass();
}

void BaseBuilding::OnTriggerExit(Engine::Collider& other) {
    SetupVisitor(&other, false);
    if (auto* avatar = other.sceneObject().GetComponent<Characters::Character>()) avatar->RestoreCompass();
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
