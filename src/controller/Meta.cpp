#include "controller/Meta.h"

#include "config/Formulas.h"
#include "config/GameConfig.h"
#include "controller/PlayerExtensions.h"
#include "engine/Exceptions.h"
#include "engine/Scene.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/characters/Joystick.h"
#include "persistence/GameTime.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Meta {

using Gameplay::GameTime;
using Gameplay::GameTimeData;
using Model::Persistence;

Meta::Meta(std::shared_ptr<const Configuration::GameConfig> config) : config(std::move(config)) {
    if (!this->config) throw Engine::ArgumentException("The game controller needs the game configuration.");
}

void Meta::SetSceneReferences(Gameplay::Characters::CharacterStateMachine* avatar,
                              Gameplay::Characters::Joystick* stick, Gameplay::Characters::FollowCamera* camera) {
    character = avatar;
    joystick = stick;
    followCamera = camera;
}

void Meta::Awake() {
    scene().GetTime().SetTargetFrameRate(kTargetFrameRate);
    // Before anything else starts, so that every later reader sees the restored clock.
    GameTime::Attach(scene());
    GameTime::Setup(Persistence::LoadObj<GameTimeData>());
}

void Meta::Start() {
    Configuration::Formulas::Setup(config->FormulasConfig(), config->SpecsConfig());
    saveManager = std::make_unique<Serialization::SaveManager>(
        scene(), character, config->CharacterConfig().CharacterStatusAutosavePeriodMs());
    player = &saveManager->LoadPlayer();
    settingsData = &saveManager->LoadSettings();
    loadedStatus = saveManager->LoadCharacterStatus();
    if (!character) return;

    character->OnLootUploaded().Add(
        [this](const Gameplay::Characters::LootUploadInfo& info) { CharacterOnLootUploaded(info); });
    character->Setup(joystick, config->CharacterConfig(), config->VFXsConfig(), player->PlayerStats(), *loadedStatus,
                     *player, *saveManager);
    character->OnDied().Add([this] { CharacterOnDied(); });
    if (followCamera) followCamera->SetTarget(character->transform(), true, false);
}

void Meta::CharacterOnLootUploaded(const Gameplay::Characters::LootUploadInfo& lootUploadInfo) {
    CharacterOnLootUploaded(lootUploadInfo.Loot);
}

void Meta::CharacterOnDied() {
    Model::Player& p = RequirePlayer();
    p.SetDeathCount(p.DeathCount() + 1);
    saveManager->SavePlayer();
    if (joystick) joystick->Disable();
}

void Meta::OnApplicationPause(bool paused) {
    if (!paused || !saveManager) return;
    saveManager->SaveGame();
    Persistence::Store().RequestCheckpoint();
}

void Meta::OnDestroy() {
    // The autosave is a routine of the scene: it must stop with the manager.
    saveManager.reset();
    GameTime::Detach(scene());
}

Model::Player& Meta::RequirePlayer() const {
    if (!player) throw Engine::InvalidOperationException("The game has not started: no player is loaded.");
    return *player;
}

std::int32_t Meta::SavedTutorialStep() const { return RequirePlayer().TutorialStep(); }

void Meta::SetSavedTutorialStep(std::int32_t value) {
    RequirePlayer().SetTutorialStep(value);
    saveManager->SavePlayer();
    saveManager->SaveGame();
}

const std::vector<std::int32_t>& Meta::CompletedFreeTutorialSteps() const {
    return RequirePlayer().CompletedFreeTutorialSteps();
}

void Meta::SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) {
    RequirePlayer().SetCompletedFreeTutorialSteps(std::move(value));
    saveManager->SavePlayer();
    saveManager->SaveGame();
}

void Meta::CharacterOnLootUploaded(const Model::Loot& loot) {
    Model::Player& p = RequirePlayer();
    PlayerExtensions::AddResources(p, loot);
    auto& last = p.LastMinedResources();
    last.push_back(loot);
    // Keeps the most recent uploads; an old save with a longer list shrinks back too.
    while (last.size() > kLastMinedResourcesKept) last.erase(last.begin());
    saveManager->SavePlayer();
}

}  // namespace Tessaloom::Gorvex::Meta
