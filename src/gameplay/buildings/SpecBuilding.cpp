/*
 * Runs a building that is bought once and then raised level by level, together with the specs it
 * carries. Setup loads the saved record, repairs it if needed and creates one Spec per saved type.
 * A Spec pays for its own upgrade and reports to UpdateSpec, while LevelUp raises the building and
 * with it the cap on spec levels. Both pass value differences to UpdateSpecWithValue, play a
 * sound, save the record and notify through the callbacks given to Setup.
 */
#include "gameplay/buildings/SpecBuilding.h"

#include <algorithm>
#include <optional>

#include "analytics/Analytics.h"
#include "config/Formulas.h"
#include "config/SpecsConfig.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/graphics/Particles.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/SoundManager.h"
#include "model/DocumentRepair.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

using Configuration::Formulas;

namespace {
constexpr float kSpawnEffectLifeTime = 5;

std::string IntText(std::int32_t v) { return std::to_string(v); }
}  // namespace

// --- Spec: one upgrade of the building

Spec::Spec(Model::SpecInfo info, std::int32_t level, ISpecBuilding& specBuilding,
           const Configuration::SpecsConfig& specsConfig, Model::IPlayerResources& playerResources)
    : specsConfig(&specsConfig),
      specBuilding(&specBuilding),
      playerResources(&playerResources),
      info(info),
      level(level) {}

// The cap grows with the building: with 10 spec levels per building level, a level 3 building
// allows 30.
std::int32_t Spec::MaxCurrentLevel() const { return BuildingLevel() * specsConfig->SpecLevelsPerBuildingLevel(); }

bool Spec::IsMaxLevel() const {
    return level == specsConfig->SpecLevelsPerBuildingLevel() * specsConfig->MaxBuildingsLevel();
}

// Gives the building level needed for the next spec level. With 10 spec levels per building level,
// a spec at 19 gives 19 / 10 + 1 = 2, and at 20 it gives 3. The result does not pass the highest
// building level, unless the spec's own unlock level is higher.
std::int32_t Spec::CurrentUnlockLevel() const {
    const std::int32_t next = std::min(specsConfig->MaxBuildingsLevel(),
                                       level / specsConfig->SpecLevelsPerBuildingLevel() + 1);
    return std::max(info.UnlockLevel(), next);
}

void Spec::LevelUp() {
    // The upgrade, its payment and what the controller stores with them land together.
    Model::Persistence::Batch batch;
    // Priced for the level being bought, so it has to be worked out before the level is raised.
    const Model::Loot price = Formulas::SpecPrice(Type(), level + 1, BuildingLevel());
    if (!IsLocked() && playerResources->Resources() >= price) {
        ++level;
        playerResources->SetResources(playerResources->Resources() - price);
        // Called once the level and the resources have changed, so the saved record and the
        // callback see the finished upgrade.
        specBuilding->UpdateSpec(*this);
        return;
    }
    Engine::Log::Error("Cant level up " + Model::ToString(Type()) + ". level: " + IntText(level) +
                       ", building level: " + IntText(BuildingLevel()));
}

// --- SpecBuilding

SpecBuilding::SpecBuilding(Settings settings, SpecSettings s)
    : BaseBuilding(std::move(settings)),
      isBuilt(s.isBuilt),
      lvlupCosts(std::move(s.lvlupCosts)),
      prefabFundamentSkin(std::move(s.prefabFundamentSkin)),
      specInfos(std::move(s.specInfos)),
      iconPrefab(std::move(s.iconPrefab)),
      vfxRoot(s.vfxRoot),
      skins(std::move(s.skins)),
      resourcesView(s.resourcesView),
      groundLabelText(std::move(s.groundLabelText)) {}

void SpecBuilding::Setup(const Configuration::SpecsConfig& config, Model::IPlayerResources& resources,
                         LevelUpCallback levelUpCallback, SpecLevelUpCallback specLevelUpCallback, float triggerRadius,
                         OpenPopupCallback openPopup, Configuration::EffectName spawnEffect) {
    vfxSpawn = std::move(spawnEffect);
    // The configuration and resources must be stored before LoadData, which hands them to each
    // Spec it creates.
    specsConfig = &config;
    playerResources = &resources;
    levelUpUpdatedCallback = std::move(levelUpCallback);
    specLevelUpUpdatedCallback = std::move(specLevelUpCallback);
    BaseBuilding::Setup(triggerRadius);
    // The saved record can change isBuilt, so the label and the price view are set only after
    // loading.
    LoadData();
    if (groundStatusLabel) {
        ShowGroundLabel(!isBuilt);
        groundStatusLabel->SetText(groundLabelText);
    }
    if (resourcesView) {
        resourcesView->sceneObject().SetActive(!isBuilt);
        if (!isBuilt) {
            // The popup callback is kept just for a building still to be bought; when it is empty,
            // OpenPopup does nothing.
            openPopupCallback = std::move(openPopup);
            resourcesView->Setup(Cost(), [this] { OpenPopup(); });
        }
    }
}

// The first entry is the purchase price; without any entries the cost is a default Loot.
Model::Loot SpecBuilding::Cost() const { return lvlupCosts.empty() ? Model::Loot() : lvlupCosts.front(); }

Spec* SpecBuilding::FindSpec(Model::SpecType type) const {
    for (const auto& [t, spec] : specs)
        if (t == type) return spec.get();
    return nullptr;
}

bool SpecBuilding::IsMaxLevel() const { return level == specsConfig->MaxBuildingsLevel(); }

// Each spec already unlocked at this building level must be exactly at the cap. At level 2 with 10
// spec levels per building level, that means 20 for every spec unlocking at 1 or 2, while one
// unlocking at 3 is ignored. A building without specs passes.
bool SpecBuilding::CanBeUpgraded() const {
    if (level >= specsConfig->MaxBuildingsLevel()) return false;
    const std::int32_t cap = level * specsConfig->SpecLevelsPerBuildingLevel();
    return std::all_of(specs.begin(), specs.end(), [&](const auto& entry) {
        return entry.second->Info().UnlockLevel() > level || entry.second->Level() == cap;
    });
}

std::int32_t SpecBuilding::SpecLevelsSum() const {
    std::int32_t sum = 0;
    for (const auto& entry : specs) sum += entry.second->Level();
    return sum;
}

// The highest sum the specs unlocked so far can reach: 3 of them at building level 2, with 10
// levels each per building level, give 3 * 2 * 10 = 60.
std::int32_t SpecBuilding::SpecLevelsMax() const {
    const auto open = std::count_if(specs.begin(), specs.end(),
                                    [&](const auto& entry) { return entry.second->Info().UnlockLevel() <= level; });
    return static_cast<std::int32_t>(open) * level * specsConfig->SpecLevelsPerBuildingLevel();
}

Model::Loot SpecBuilding::LevelUpPrice() const {
    if (level < 0 || static_cast<std::size_t>(level) >= lvlupCosts.size())
        throw Engine::ArgumentOutOfRangeException(
            "Level", "Building " + id + " has no level-up price for level " + std::to_string(level) +
                         "; give lvlupCosts an entry for the purchase and each level below the maximum.");
    // Indexed by the present level, so going from 2 to 3 costs entry 2.
    return lvlupCosts[static_cast<std::size_t>(level)];
}

// Only marks the building as built: payment is not taken here, and the new skin comes from
// PlayBuildVisualization.
void SpecBuilding::Build() {
    isBuilt = true;
    // Raised before saving, so what listeners change in the level or the specs is part of the
    // saved record.
    onWasBuilt.Invoke();
    SaveData();
    PlayClip(false);
    ShowGroundLabel(false);
    if (resourcesView) resourcesView->sceneObject().SetActive(false);
}

void SpecBuilding::LevelUp() {
    // The upgrade, its payment and what the controller stores with them land together.
    Model::Persistence::Batch batch;
    // The order matters: at the maximum level the first test fails and LevelUpPrice, which throws
    // when it has no entry, is not called.
    if (!CanBeUpgraded() || !(playerResources->Resources() >= LevelUpPrice())) {
        Engine::Log::Error("Cannot upgrade building from level " + std::to_string(level));
        return;
    }
    // Taken before the level goes up, because LevelUpPrice reads the current level and would give
    // the next price afterwards.
    const Model::Loot price = LevelUpPrice();
    ++level;
    // Marks a level-up not yet shown; PlayLevelUpVisualization sets it back to 0.
    ++levelIncreasedDelta;
    playerResources->SetResources(playerResources->Resources() - price);
    LevelUpImpl(level);
    if (levelUpUpdatedCallback) levelUpUpdatedCallback(*this);
    SaveData();
    PlayClip(false);
}

// Every spec gains from the building's new level, including those still at level 0.
void SpecBuilding::LevelUpImpl(std::int32_t newLevel) {
    for (const auto& entry : specs)
        UpdateSpecWithValue(entry.first, Formulas::SpecValueIncreaseFromBuilding(entry.first, newLevel));
}

void SpecBuilding::UpdateSpec(Spec& spec) {
    UpdateSpecImpl(spec.Type(), spec.Level());
    PlayClip(true);
    SaveData();
    if (specLevelUpUpdatedCallback) specLevelUpUpdatedCallback(*this, spec);
}

// Passes just the difference this spec level brings, since the receiver adds it to what it has.
void SpecBuilding::UpdateSpecImpl(Model::SpecType type, std::int32_t specLevel) {
    UpdateSpecWithValue(type, Formulas::SpecValueDelta(type, specLevel));
}

// When no record can be loaded, one is made from the scene's settings and saved at once. Either
// way the record is fitted to the configured specs before use, as DataInitialization throws on a
// type without configuration.
void SpecBuilding::LoadData() {
    std::optional<Model::ActiveBuildingDTO> record;
    if (!Model::Persistence::TryLoadObj(record, id)) {
        record.emplace(isBuilt, specInfos);
        Model::Persistence::SaveObj(*record, id);
    }
    if (FitRecord(*record)) Model::Persistence::SaveObj(*record, id);
    DataInitialization(*record);
}

// Changes the record alone, not the building, and returns true if anything was repaired, so that
// the caller saves only then.
bool SpecBuilding::FitRecord(Model::ActiveBuildingDTO& record) const {
    Model::DocumentRepair::Repairs repairs;
    Model::DocumentRepair::RepairBuildingSpecs(record, specInfos, repairs);
    for (const std::string& repair : repairs) Model::Persistence::LogRepair(id, repair);
    return !repairs.empty();
}

void SpecBuilding::DataInitialization(const Model::ActiveBuildingDTO& record) {
    isBuilt = record.IsBuilt();
    level = record.Level();
    // Needs isBuilt and level from the record, so it comes after both.
    ApplySkin();
    // Destroys the old Spec objects, so pointers obtained from FindSpec before a reload must not
    // be used after it.
    specs.clear();
    for (const Model::SpecDTO& saved : record.Specs()) {
        const auto info = std::find_if(specInfos.begin(), specInfos.end(),
                                       [&](const Model::SpecInfo& i) { return i.Type() == saved.Type(); });
        if (info == specInfos.end()) throw Engine::ArgumentException("No config for type " + Model::ToString(saved.Type()));
        if (FindSpec(saved.Type())) {
            // A repeated type would shadow the first; the first one is the one kept.
            Engine::Log::Warning("Building " + id + " saved the upgrade " + Model::ToString(saved.Type()) +
                                 " twice; the later entry is dropped.");
            continue;
        }
        specs.emplace_back(saved.Type(),
                           std::make_unique<Spec>(*info, saved.Level(), *this, *specsConfig, *playerResources));
    }
}

Model::ActiveBuildingDTO SpecBuilding::BuildRecord() const {
    std::vector<Model::SpecDTO> saved;
    saved.reserve(specs.size());
    for (const auto& entry : specs) saved.emplace_back(entry.first, entry.second->Level());
    return Model::ActiveBuildingDTO(isBuilt, level, saved);
}

void SpecBuilding::SaveData() {
    const Model::ActiveBuildingDTO record = BuildRecord();
    AnalyticsSystems::Analytics::UpdateBuilding(id, level);
    Model::Persistence::SaveObj(record, id);
}

void SpecBuilding::ApplySkin() {
    if (!isBuilt) {
        SetSkin(prefabFundamentSkin);
        return;
    }
    if (skins.empty()) return;
    // Levels past the last skin keep the last one: with 3 skins, level 5 gives min(3, 5) - 1 = 2.
    // Raising the level to at least 1 before the cast makes level 0 use the first skin and keeps
    // the subtraction from wrapping around.
    const std::size_t index = std::min<std::size_t>(skins.size(), static_cast<std::size_t>(std::max(level, 1))) - 1;
    SetSkin(skins[index]);
}

Engine::Routine SpecBuilding::PlayBuildVisualization(float delayDuration) {
    co_await Engine::WaitForSeconds(delayDuration);
    PlaySpawnEffect();
    if (!skins.empty()) SetSkin(skins.front());
}

Engine::Routine SpecBuilding::PlayLevelUpVisualization(float delayDuration) {
    // Nothing to show unless the level rose since the last visualization.
    if (levelIncreasedDelta == 0) co_return;
    co_await Engine::WaitForSeconds(delayDuration);
    // Read after the wait, so several level-ups in the meantime end in one change to the newest
    // skin. A level without a skin of its own leaves the present one.
    if (level > 0 && static_cast<std::size_t>(level) <= skins.size()) SetSkin(skins[static_cast<std::size_t>(level) - 1]);
    PlaySpawnEffect();
    levelIncreasedDelta = 0;
}

void SpecBuilding::PlaySpawnEffect() {
    // The effect is optional: with no name, or no template of that name in the scene, nothing is
    // played.
    if (vfxSpawn.empty() || !scene().HasTemplate(vfxSpawn)) return;
    Engine::Transform& root = vfxRoot ? vfxRoot->transform() : transform();
    Engine::SceneObject& effect = scene().Instantiate(vfxSpawn, &root);
    if (auto* particles = effect.GetComponentInChildren<Engine::ParticleSystem>()) particles->Play();
    StartRoutine(DestroyLater(Engine::Ref<Engine::SceneObject>(&effect), kSpawnEffectLifeTime));
}

Engine::Routine SpecBuilding::DestroyLater(Engine::Ref<Engine::SceneObject> object, float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    // Checked again because the object may have gone during the wait.
    if (object) scene().Destroy(*object);
}

void SpecBuilding::OpenPopup() {
    if (openPopupCallback) openPopupCallback(*this);
}

void SpecBuilding::PlayClip(bool upgrade) {
    auto* sound = Common::SoundManager::Instance();
    // Without a sound manager the upgrade goes on silently.
    if (!sound) return;
    if (upgrade) sound->PlayUpdatingSpec();
    else sound->PlayUpdatingBuilding();
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
