/*
 * Holds the zones and buildings of the world, hands each its configuration and callbacks in Setup,
 * and answers questions about them afterwards. Notifications travel upwards: a zone or building
 * calls the lambda it was given, which calls a private method here, which raises the matching
 * event. The lambdas capture this map, so it must stay alive for as long as they can be called.
 */
#include "gameplay/buildings/Map.h"

#include <algorithm>
#include <cmath>

#include "config/Formulas.h"
#include "config/GameConfig.h"
#include "engine/core/Exceptions.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/MonstersZone.h"
#include "model/Player.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

// --- MapZone

MapZone::MapZone(const std::vector<GatesBuilding*>& list, double dollars, double meat, double coins)
    : dollars(dollars), meat(meat), coins(coins) {
    for (GatesBuilding* gate : list) gates.emplace_back(gate);
}

// A zone without gates counts as open, and so does an empty gate reference, because neither can
// hold it closed.
bool MapZone::IsOpen() const {
    return std::all_of(gates.begin(), gates.end(), [](const Engine::Ref<GatesBuilding>& gate) {
        return !gate || gate->IsOpen();
    });
}

// --- Map

SpecBuilding& Map::BuiltBuildings::Iterator::operator*() const {
    // Relies on Skip having stopped at a built SpecBuilding, so the cast is not checked; the end
    // iterator must not be dereferenced.
    return *dynamic_cast<SpecBuilding*>((*list)[index].Get());
}

// Moves to the first entry, from the current one on, that is a built SpecBuilding. With the
// entries built, empty, unbuilt, built, the walk visits 0 and then 3. When nothing is left the
// index stops at the list's size, which is what end() compares equal to.
void Map::BuiltBuildings::Iterator::Skip() {
    while (index < list->size()) {
        auto* building = dynamic_cast<SpecBuilding*>((*list)[index].Get());
        if (building && building->IsBuilt()) return;
        ++index;
    }
}

// The order of the lists is kept, and GetLastOpenMapZone depends on the order of the map zones.
Map::Map(Settings s) : mainBuilding(s.mainBuilding) {
    for (MapZone* zone : s.mapZones) mapZones.emplace_back(zone);
    for (Spawners::BlocksZone* zone : s.blocksZones) blocksZones.emplace_back(zone);
    for (Spawners::MonstersZone* zone : s.monstersZones) monstersZones.emplace_back(zone);
    for (BaseBuilding* building : s.buildings) buildings.emplace_back(building);
}

// Setup goes through the zones present when it runs, so a zone added later is not set up by it.
void Map::AddBlocksZone(Spawners::BlocksZone& zone) { blocksZones.emplace_back(&zone); }
void Map::AddMonstersZone(Spawners::MonstersZone& zone) { monstersZones.emplace_back(&zone); }

void Map::Setup(const Configuration::GameConfig& config, Model::Player& player, const std::string& activeBlockZoneId,
                const std::vector<std::string>& activeMonstersZones, OpenSpecBuildingPopup openSpecBuildingPopupCallback,
                OpenGatesPopup openGatesPopupCallback, const AnalyticsSystems::AbTest* test) {
    abTest = test;
    // At most the zones whose id matches start active; an unknown id leaves all block zones
    // inactive.
    for (const auto& zone : blocksZones)
        zone->SetupZone(config.BlocksConfig(), zone->Id() == activeBlockZoneId, &player.PlayerStats(),
                        [this](const std::string& id) { SetupNewBlocksZone(id); });
    for (const auto& zone : monstersZones) {
        const bool active =
            std::find(activeMonstersZones.begin(), activeMonstersZones.end(), zone->Id()) != activeMonstersZones.end();
        zone->SetupZone(config.MonstersConfig(), active,
                        [this](const std::string& id, bool isRemoved) { SetupNewMonstersZone(id, isRemoved); });
    }
    auto levelUp = [this](SpecBuilding& b) { BuildingLevelUpUpdated(b); };
    auto specLevelUp = [this](SpecBuilding& b, Spec& s) { BuildingSpecLevelUpUpdated(b, s); };
    const float radius = config.RadiusTriggerBuilding();
    const Configuration::EffectName& spawnEffect = config.VFXsConfig().SpawnBuilding();
    for (const auto& entry : buildings) {
        BaseBuilding* building = entry.Get();
        // The callbacks are passed as copies, not moved, because the same ones go to several
        // buildings in this loop.
        if (auto* upgrades = dynamic_cast<PlayerUpgradesBuilding*>(building)) {
            upgrades->Setup(config.SpecsConfig(), player, levelUp, specLevelUp, openSpecBuildingPopupCallback, radius,
                            player.PlayerStats(), spawnEffect);
        } else if (auto* mine = dynamic_cast<AutoMineBuilding*>(building)) {
            mine->Setup(config.SpecsConfig(), player, levelUp, specLevelUp, openSpecBuildingPopupCallback, radius,
                        spawnEffect, [this] { ResourcesTaken(); });
        } else if (auto* gates = dynamic_cast<GatesBuilding*>(building)) {
            gates->Setup(config.RadiusTriggerGates(), openGatesPopupCallback, abTest);
        } else {
            // An empty entry ends up here too, since casting a null pointer gives null; the
            // message tells the two cases apart. The buildings before the failing entry have
            // already been set up by then.
            throw Engine::ArgumentOutOfRangeException(
                "building", building ? "The map cannot set up the building " + building->Id() +
                                           ": it is neither a player-upgrades building, an auto-mine nor a gate."
                                     : "The map holds an empty building entry.");
        }
    }
    if (mainBuilding) mainBuilding->Setup(radius);
}

void Map::SetupNewBlocksZone(const std::string& id) {
    if (onBlocksZoneChanged.HasListeners()) onBlocksZoneChanged.Invoke(id);
}

void Map::SetupNewMonstersZone(const std::string& id, bool isRemoved) {
    if (onMonsterZoneChanged.HasListeners()) onMonsterZoneChanged.Invoke(id, isRemoved);
}

void Map::BuildingLevelUpUpdated(SpecBuilding& building) {
    if (buildingLevelUp.HasListeners()) buildingLevelUp.Invoke(building);
}

void Map::BuildingSpecLevelUpUpdated(SpecBuilding& building, Spec& spec) {
    if (buildingSpecLevelUp.HasListeners()) buildingSpecLevelUp.Invoke(building, spec);
}

void Map::ResourcesTaken() {
    if (mineResourcesTaken.HasListeners()) mineResourcesTaken.Invoke();
}

void Map::UpdateGatesPrices() {
    for (const auto& entry : buildings)
        if (auto* gates = dynamic_cast<GatesBuilding*>(entry.Get())) gates->UpdatePrice();
}

// Averages, for each resource separately, what the next level of the bought specs costs over all
// built buildings. The result is rounded up, and its last amount is always 0.
Model::Loot Map::GetBuildingsAverageSpecsCost() const {
    double dollars = 0, meat = 0, coins = 0;
    double dollarsCount = 0, meatCount = 0, coinsCount = 0;
    for (SpecBuilding& building : GetBuildBuildings()) {
        for (const auto& [type, spec] : GetBuildingSpecs(building)) {
            // A spec that has not been bought yet has no part in the average.
            if (spec->Level() < 1) continue;
            // A spec at its maximum has no next level, so the price of its present level stands
            // in.
            const int level = spec->IsMaxLevel() ? spec->Level() : spec->Level() + 1;
            const Model::Loot price = Configuration::Formulas::SpecPrice(type, level, building.Level());
            dollars += price.Dollars;
            meat += price.Meat;
            coins += price.Coins;
            // Only prices that include the resource are counted, so specs that do not cost it
            // leave its average alone. Dollar prices of 10, 15 and 0 give 25 / 2, rounded up to
            // 13, and not 25 / 3.
            if (price.Dollars > 0) ++dollarsCount;
            if (price.Meat > 0) ++meatCount;
            if (price.Coins > 0) ++coinsCount;
        }
    }
    // The count is 0 when no spec costs the resource; the test avoids dividing by it.
    auto average = [](double sum, double count) { return count == 0 ? 0.0 : std::ceil(sum / count); };
    return Model::Loot(average(dollars, dollarsCount), average(meat, meatCount), average(coins, coinsCount), 0);
}

// Finds the first closed zone and returns the one before it, so an open zone beyond a closed one
// is not considered. With zones 0 and 1 open and 2 closed it returns zone 1. Zone 0 is never
// tested and is the answer when zone 1 is closed; with no closed zone the last one is returned.
MapZone* Map::GetLastOpenMapZone() const {
    for (std::size_t i = 1; i < mapZones.size(); ++i)
        if (mapZones[i] && !mapZones[i]->IsOpen()) return mapZones[i - 1].Get();
    return mapZones.empty() ? nullptr : mapZones.back().Get();
}

// Gives the respawn point, not the building's own position, when there is one. Unlike
// MainBuildingTransform, which returns null, it throws without a main building.
Engine::Vector3 Map::MainBuildingLocation() const {
    if (!mainBuilding) throw Engine::InvalidOperationException("The map has no main building.");
    return mainBuilding->RespawnPoint();
}

Engine::Transform* Map::MainBuildingTransform() const { return mainBuilding ? &mainBuilding->transform() : nullptr; }

BaseBuilding* Map::FindBuilding(const std::string& id) const {
    for (const auto& entry : buildings)
        if (entry && entry->Id() == id) return entry.Get();
    return nullptr;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
