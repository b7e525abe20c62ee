/*
 * Serves an avatar that enters the base's trigger and supplies the position for respawning. On
 * entry the avatar unloads its backpack, gets its health back and has its compass hidden until it
 * leaves. Colliders whose object has no Character are ignored.
 */
#include "gameplay/buildings/MainBuilding.h"

#include "engine/physics/Collider.h"
#include "gameplay/characters/Character.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

void MainBuilding::Setup(float radiusTriggerBuilding) {
    if (scalableBuildingTrigger) scalableBuildingTrigger->Setup(radiusTriggerBuilding);
}

Engine::Vector3 MainBuilding::RespawnPoint() const {
    return respawnPoint ? respawnPoint->transform().Position() : transform().Position();
}

void MainBuilding::OnTriggerEnter(Engine::Collider& other) {
    auto* avatar = other.sceneObject().GetComponent<Characters::Character>();
    if (!avatar) return;
    avatar->UploadBackpack();
    avatar->RestoreHp();
    avatar->HideCompass();
    // Raised last, so listeners run after the backpack has been unloaded.
    onCharacterCollectedResources.Invoke();
}

void MainBuilding::OnTriggerExit(Engine::Collider& other) {
    if (auto* avatar = other.sceneObject().GetComponent<Characters::Character>()) avatar->RestoreCompass();
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
