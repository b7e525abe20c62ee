/*
 * A mine that gathers dollars or meat with no work per frame: its stock is the time since the last
 * reset times its speed, limited by its capacity, and is worked out when a character walks in. The
 * reset time is therefore the central state; it is set on building and on collection, saved with
 * the building's record and handed to the view. Speed and capacity are computed from saved levels
 * on loading and raised by increments afterwards.
 */
#include "gameplay/buildings/AutoMineBuilding.h"

#include <optional>

#include "analytics/Analytics.h"
#include "config/Formulas.h"
#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "gameplay/characters/Character.h"
#include "gameplay/common/SoundManager.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

using Configuration::Formulas;
using Model::SpecType;

AutoMineBuilding::AutoMineBuilding(Settings settings, SpecSettings specSettings, Model::ResourceType resourceType,
                                   ViewControllers::ResourcesMinedView* minedView)
    : SpecBuilding(std::move(settings), std::move(specSettings)), resourceType(resourceType), minedView(minedView) {}

// Any type other than dollars counts as meat here and in CapacitySpec, while GetMiningLoot throws
// for types it does not know.
SpecType AutoMineBuilding::SpeedSpec() const {
    return resourceType == Model::ResourceType::Dollars ? SpecType::MoneyMineSpeed : SpecType::MeatMineSpeed;
}

SpecType AutoMineBuilding::CapacitySpec() const {
    return resourceType == Model::ResourceType::Dollars ? SpecType::MoneyMineCapacity : SpecType::MeatMineCapacity;
}

void AutoMineBuilding::Setup(const Configuration::SpecsConfig& specsConfig, Model::IPlayerResources& playerResources,
                             LevelUpCallback levelUpUpdatedCallback, SpecLevelUpCallback specLevelUpUpdatedCallback,
                             OpenPopupCallback openPopupCallback, float triggerRadius,
                             Configuration::EffectName vfxSpawn, std::function<void()> resourcesTaken) {
    SpecBuilding::Setup(specsConfig, playerResources, std::move(levelUpUpdatedCallback),
                        std::move(specLevelUpUpdatedCallback), triggerRadius, std::move(openPopupCallback),
                        std::move(vfxSpawn));
    resourcesTakenCallback = std::move(resourcesTaken);
    // Comes after the base setup, since isBuilt decides whether the view shows. The view is
    // optional, so each use checks for null.
    if (minedView) minedView->sceneObject().SetActive(isBuilt);
    RefreshView();
}

// A missing spec throws instead of falling back to a default level, so a wrong spec table shows up
// on loading.
std::int32_t AutoMineBuilding::SavedLevel(SpecType type) const {
    const Spec* spec = FindSpec(type);
    if (!spec)
        throw Engine::KeyNotFoundException("Mine " + id + " has no saved spec " + Model::ToString(type) +
                                           "; its spec table needs one.");
    return spec->Level();
}

void AutoMineBuilding::LoadData() {
    std::optional<Model::MineBuildingDTO> record;
    if (!Model::Persistence::TryLoadObj(record, id)) {
        // With no saved record, one is made from the current settings and stored at once.
        record.emplace(isBuilt, specInfos);
        Model::Persistence::SaveObj(*record, id);
    }
    if (FitRecord(*record)) Model::Persistence::SaveObj(*record, id);
    // Runs before isBuilt, level and the spec levels are read below.
    DataInitialization(*record);
    resourceResetTime = record->ResourceResetTime();
    // A reset later than now means the device clock was set back while the game was closed:
    // production starts again from now instead of standing still until the clock catches up.
    if (isBuilt && resourceResetTime > GameTime::RealTime()) {
        resourceResetTime = GameTime::RealTime();
        record->SetResourceResetTime(resourceResetTime);
        Model::Persistence::SaveObj(*record, id);
    }
    // Full values, computed from the spec's level and the building's level; they replace whatever
    // UpdateSpecWithValue had added.
    maxCapacity = Formulas::SpecValue(CapacitySpec(), SavedLevel(CapacitySpec()), level);
    mineSpeed = Formulas::SpecValue(SpeedSpec(), SavedLevel(SpeedSpec()), level);
}

void AutoMineBuilding::SaveData() {
    Model::MineBuildingDTO record(BuildRecord());
    // Written on top of the base record, so after a reload production counts from the same moment.
    record.SetResourceResetTime(resourceResetTime);
    AnalyticsSystems::Analytics::UpdateBuilding(id, level);
    Model::Persistence::SaveObj(record, id);
}

void AutoMineBuilding::Build() {
    // Set before the base builds, so a save made during that call already holds the new start time
    // and the mine starts empty.
    resourceResetTime = GameTime::RealTime();
    SpecBuilding::Build();
    if (minedView) minedView->sceneObject().SetActive(true);
    RefreshView();
}

// The value is an increment, not a new total. Types that are neither speed nor capacity are
// ignored.
void AutoMineBuilding::UpdateSpecWithValue(SpecType type, float value) {
    switch (type) {
        case SpecType::MoneyMineCapacity:
        case SpecType::MeatMineCapacity: maxCapacity += value; break;
        case SpecType::MoneyMineSpeed:
        case SpecType::MeatMineSpeed: mineSpeed += value; break;
        default: break;
    }
}

void AutoMineBuilding::UpdateSpecImpl(SpecType type, std::int32_t specLevel) {
    SpecBuilding::UpdateSpecImpl(type, specLevel);
    // Comes after the base update, so the view gets the speed and capacity as they stand after it.
    RefreshView();
}

void AutoMineBuilding::RefreshView() {
    // An unbuilt mine has no production to show, so its view is not set up.
    if (isBuilt && minedView) minedView->Setup(resourceResetTime, mineSpeed, maxCapacity, resourceType);
}

void AutoMineBuilding::OnTriggerEnter(Engine::Collider& other) {
    // Other colliders take nothing, but the base class is told of them all. Collection comes
    // first.
    if (isBuilt && other.sceneObject().GetComponent<Characters::Character>()) TakeResources();
    SpecBuilding::OnTriggerEnter(other);
}

void AutoMineBuilding::TakeResources() {
    // The mine's new cycle and the resources it gave land together.
    Model::Persistence::Batch batch;
    // Read once and used for both the payout and the reset, so no time is lost or paid twice
    // between them.
    const float now = GameTime::RealTime();
    // 100 seconds at 2 a second make 200; with a capacity of 150 the player gets 150 and the rest
    // is lost, as the reset below starts from zero.
    float amount = (now - resourceResetTime) * mineSpeed;
    // A device clock set back before the reset gives a negative time: a mine never takes
    // resources away, and production starts again from the new clock below.
    if (amount < 0) amount = 0;
    const Model::Loot loot = GetMiningLoot(static_cast<double>(amount), resourceType, maxCapacity);
    playerResources->SetResources(playerResources->Resources() + loot);
    if (auto* sound = Common::SoundManager::Instance()) sound->PlayGettingResources();
    // Must come before SaveData and RefreshView, which both use it; otherwise the same stretch of
    // time would pay out again after a reload.
    resourceResetTime = now;
    SaveData();
    RefreshView();
    // Called last, so the listener sees the new balance and the restarted mine.
    if (resourcesTakenCallback) resourcesTakenCallback();
}

Model::Loot AutoMineBuilding::GetMiningLoot(double resourcesValue, Model::ResourceType type, double maxResources) {
    // Not "min": an amount that is not a number gives the capacity.
    const double value = resourcesValue < maxResources ? resourcesValue : maxResources;
    // Dollars are the first argument and meat the second. An unsupported type throws before
    // TakeResources has changed the balance or the reset time.
    switch (type) {
        case Model::ResourceType::Meat: return Model::Loot(0, value, 0, 0);
        case Model::ResourceType::Dollars: return Model::Loot(value, 0, 0, 0);
        default:
            throw Engine::NotSupportedException("The mine not support the resources of that type: " +
                                                Model::ToString(type));
    }
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
