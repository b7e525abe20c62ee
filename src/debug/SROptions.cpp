/*
 * Applies the developer cheats and tweaks directly to the live game's objects. The controller
 * hands these over through Setup, the actions then work on the stored pointers, and Reset drops
 * them before the game goes away. Values the game itself reads are passed on to DebugOptionValues,
 * which also carries the notices that a shown property has changed. Resource cheats write to the
 * player model and then save it, while the clock cheat rebuilds and saves the game time.
 */
#include "debug/SROptions.h"

#include "analytics/AbTest.h"
#include "analytics/AbTestGroup.h"
#include "config/GameConfig.h"
#include "controller/Meta.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/characters/Character.h"
#include "gameplay/characters/FollowCamera.h"
#include "model/Player.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"
#include "tutorial/Tutorial.h"

namespace Tessaloom::Gorvex::Utils {

using AnalyticsSystems::AbTestGroup;

// The function-local static is built on the first call and lives until the process ends, so it
// outlasts any one game. That is why the pointers it holds have to be cleared through Reset.
SROptions& SROptions::Current() {
    static SROptions current;
    return current;
}

void SROptions::Setup(const Configuration::GameConfig* config, Model::Player* playerModel,
                      Gameplay::Characters::Character* avatar, Gameplay::Characters::FollowCamera* camera,
                      Engine::Component* interfaceCamera, Engine::Component* effectsCamera, Meta::Meta* controller,
                      AnalyticsSystems::AbTest* test, Gameplay::Buildings::Map* world) {
    gameConfig = config;
    player = playerModel;
    character = avatar;
    followCamera = camera;
    uiCamera = interfaceCamera;
    additionalFxCamera = effectsCamera;
    meta = controller;
    abTest = test;
    map = world;
    // Seeds the displayed totals from the loaded player; without a player the earlier totals stay.
    if (player) SetTotalResources(player->TotalResources());
    // Taken at hand-over so that ResetCameraValue has something to return to. A second Setup takes
    // the snapshot again, with whatever tweaks the camera has by then.
    if (followCamera) {
        cameraDefaultOffset = followCamera->TargetOffset();
        cameraDefaultRotation = followCamera->transform().Rotation();
    }
}

// The camera defaults are left in place: nothing reads them while followCamera is null, and the
// next Setup with a camera overwrites them. The upload multiplier and the displayed totals live in
// DebugOptionValues and are not touched.
void SROptions::Reset() {
    gameConfig = nullptr;
    player = nullptr;
    character = nullptr;
    followCamera = nullptr;
    uiCamera = additionalFxCamera = nullptr;
    meta = nullptr;
    abTest = nullptr;
    map = nullptr;
    characterSkinIndex = 0;
}

void SROptions::SetTotalResources(const Model::Loot& totalResources) {
    DebugOptionValues::Current().SetTotalResources(totalResources);
}

float SROptions::CameraHeight() const { return followCamera ? followCamera->TargetOffset().y : 0.0f; }

void SROptions::SetCameraHeight(float value) {
    if (!followCamera) return;
    // The whole offset is read and written back so that x and z keep their values.
    Engine::Vector3 offset = followCamera->TargetOffset();
    offset.y = value;
    followCamera->SetTargetOffset(offset);
    OnPropertyChanged("CameraHeight");
}

float SROptions::CameraXRotation() const { return followCamera ? followCamera->transform().Rotation().x * 360.0f : 0.0f; }

void SROptions::SetCameraXRotation(float value) {
    if (!followCamera) return;
    Engine::Quaternion rotation = followCamera->transform().Rotation();
    rotation.x = value / 360.0f;
    followCamera->transform().SetRotation(rotation);
    OnPropertyChanged("CameraXRotation");
}

void SROptions::SetUploadBackpackMultiplexer(float value) {
    DebugOptionValues::Current().SetUploadBackpackMultiplexer(value);
}

void SROptions::SavePlayer() {
    // Without a store the cheat still changes the player in memory, but nothing is written.
    if (player && Model::Persistence::HasStore()) Model::Persistence::SaveObj(*player);
}

void SROptions::AddMoney() {
    if (!player) return;
    Model::Loot resources = player->Resources();
    // All three must be above 1, or all three restart from 1, because multiplying a zero would
    // never grow it. Amounts of 50, 0 and 3 become 1, 1, 1 and then 16, 16, 16. Gems pass through
    // unchanged.
    if (!(resources.Dollars > 1 && resources.Coins > 1 && resources.Meat > 1)) {
        player->SetResources(Model::Loot(1, 1, 1, resources.Gems));
        resources = player->Resources();
    }
    // Each resource takes another's amount: the cheat grows all three at the same pace.
    player->SetResources(Model::Loot(resources.Coins * 16, resources.Dollars * 16, resources.Meat * 16, resources.Gems));
    SavePlayer();
}

void SROptions::AddHard() {
    if (!player) return;
    // Zero or less is lifted to 1 first, since four times zero stays zero: 0 ends at 4, 10 ends at
    // 40.
    if (player->HardMoney() <= 0) player->SetHardMoney(1);
    player->SetHardMoney(player->HardMoney() * 4);
    SavePlayer();
}

void SROptions::NextSkin() {
    if (!character || !gameConfig) return;
    const auto& skins = gameConfig->CharacterConfig().CharacterSkins();
    if (skins.empty()) return;
    const auto count = static_cast<std::int32_t>(skins.size());
    // Steps before applying, so with three skins the presses give 1, 2, 0, 1 and so on.
    ++characterSkinIndex;
    if (characterSkinIndex >= count) characterSkinIndex = 0;
    else if (characterSkinIndex < 0) characterSkinIndex = count - 1;
    character->SetSkin(skins[static_cast<std::size_t>(characterSkinIndex)]);
}

void SROptions::AddToBackpack(double amount, std::int32_t weight) {
    if (!character) return;
    // The same amount goes into the first three kinds of loot and no gems; the weight is given
    // separately and does not follow from the amount.
    character->Backpack().AddGrantedResources(Model::Loot(amount, amount, amount, 0), weight);
}

void SROptions::AddResourcesBackpack() { AddToBackpack(1, 3); }
void SROptions::AddResourcesBackpackHundred() { AddToBackpack(100, 1); }
void SROptions::AddResourcesBackpackThousand() { AddToBackpack(1000, 1); }

void SROptions::UploadResourcesBackpack() {
    if (character) character->UploadBackpack();
}

void SROptions::HitCharacter() {
    if (character) character->Hit(2);
}

// Moves the clock forward by moving the start date back and raising the play time by the same
// number of seconds. With 60 s set up, 40 s of this launch and 5 s to add, playTime is 105. The
// probe with 0 reads 40, so the clock is set up with 65 and reads 105 again.
void SROptions::AddGameTime(double seconds) {
    using Gameplay::GameTime;
    using Gameplay::GameTimeData;
    const GameTimeData current = GameTime::GetCurrentGameTimeData();
    Engine::DateTime start = GameTime::StartDate();
    start.utcTicks -= static_cast<std::int64_t>(seconds * static_cast<double>(Engine::kTicksPerSecond));
    const std::string startText = std::to_string(Gameplay::EncodeLocalDate(start));
    const float playTime = current.Time() + static_cast<float>(seconds);
    // The clock adds this launch's engine time to what it is set up with, so it is set up
    // without it: play time grows by exactly `seconds`, not by the session's length too.
    GameTime::Setup(GameTimeData(0, startText));
    const float sessionSeconds = GameTime::Time();
    GameTime::Setup(GameTimeData(playTime - sessionSeconds, startText));
    // The save holds the full 105 of that example, not 65, because the 40 s taken off belong to
    // this launch alone.
    if (Model::Persistence::HasStore())
        Model::Persistence::SaveObj(GameTimeData(playTime, startText));
}

void SROptions::CompleteTutorial() {
    if (character) character->transform().SetPosition({0, 0, 0});
    // The saved step is written before the tutorial object is looked up, so it is kept even when
    // the scene has no such object.
    if (meta) meta->SetSavedTutorialStep(kCompletedTutorialStep);
    if (character && map) character->SetupCompassMainTarget(map->MainBuildingTransform());
    // The controller's scene is preferred and the avatar's is the fallback; with neither there is
    // nowhere to search.
    Engine::Scene* scene = meta ? &meta->scene() : character ? &character->scene() : nullptr;
    if (!scene) return;
    if (Engine::SceneObject* object = scene->Find(Tutorial::kTutorialObjectName))
        if (auto* tutorial = object->GetComponent<Tutorial::Tutorial>()) tutorial->CompleteTutorial();
}

void SROptions::ClearTutorial() {
    // Only the saved step goes back to 0; a tutorial already running in the scene is not told.
    if (meta) meta->SetSavedTutorialStep(0);
}

void SROptions::ResetCameraValue() {
    if (!followCamera) return;
    followCamera->SetTargetOffset(cameraDefaultOffset);
    followCamera->transform().SetRotation(cameraDefaultRotation);
    OnPropertyChanged("CameraHeight");
    OnPropertyChanged("CameraXRotation");
}

void SROptions::ShowHideUI() {
    if (uiCamera) uiCamera->SetEnabled(!uiCamera->Enabled());
}

void SROptions::ShowHideInGameUI() {
    if (additionalFxCamera) additionalFxCamera->SetEnabled(!additionalFxCamera->Enabled());
}

std::string SROptions::ABTestingStatus() const {
    return abTest && abTest->TestGroup() != AbTestGroup::None ? "Enabled" : "Disabled";
}

std::string SROptions::ABTestingValue() const {
    return AnalyticsSystems::ToString(abTest ? abTest->TestGroup() : AbTestGroup::None);
}

void SROptions::ChangeAbTest() {
    if (!abTest) return;
    // The cycle is None, Control, A, B, C and back to None; the default branch closes it from C.
    AbTestGroup next = AbTestGroup::None;
    switch (abTest->TestGroup()) {
        case AbTestGroup::None: next = AbTestGroup::Control; break;
        case AbTestGroup::Control: next = AbTestGroup::A; break;
        case AbTestGroup::A: next = AbTestGroup::B; break;
        case AbTestGroup::B: next = AbTestGroup::C; break;
        default: next = AbTestGroup::None; break;
    }
    abTest->Setup(next, player);
    // Comes after the group switch so that gate prices are refreshed with the new group in force.
    if (map) map->UpdateGatesPrices();
    OnPropertyChanged("ABTestingStatus");
    OnPropertyChanged("ABTestingValue");
}

}  // namespace Tessaloom::Gorvex::Utils
