#pragma once
// The world's structure: map zones, block and monster zones, every building and the main
// building. Sets them all up once at start (each building loads its own record) and
// forwards their notifications to the game controller as five events.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/MainBuilding.h"
#include "gameplay/buildings/PlayerUpgradesBuilding.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}
namespace Tessaloom::Gorvex::Model {
class Player;
}
namespace Tessaloom::Gorvex::Gameplay::Spawners {
class BlocksZone;
class MonstersZone;
}  // namespace Tessaloom::Gorvex::Gameplay::Spawners

namespace Tessaloom::Gorvex::Gameplay::Buildings {

// An area of the map, open once every gate into it is open.
class MapZone final : public Engine::Component {
public:
    MapZone() = default;
    explicit MapZone(const std::vector<GatesBuilding*>& gates, double dollars = 0, double meat = 0, double coins = 0);

    bool IsOpen() const;
    const std::vector<Engine::Ref<GatesBuilding>>& Gates() const { return gates; }

private:
    std::vector<Engine::Ref<GatesBuilding>> gates;
    // The zone's amounts as the level gives them; nothing reads them yet.
    [[maybe_unused]] double dollars = 0;
    [[maybe_unused]] double meat = 0;
    [[maybe_unused]] double coins = 0;
};

class Map final : public Engine::Component {
public:
    using OpenSpecBuildingPopup = std::function<void(SpecBuilding&)>;
    using OpenGatesPopup = std::function<void(GatesBuilding&)>;

    // The built spec and mine buildings in array order, walked when enumerated.
    class BuiltBuildings {
    public:
        class Iterator {
        public:
            Iterator(const std::vector<Engine::Ref<BaseBuilding>>* list, std::size_t index) : list(list), index(index) {
                Skip();
            }
            SpecBuilding& operator*() const;
            Iterator& operator++() {
                ++index;
                Skip();
                return *this;
            }
            bool operator==(const Iterator& other) const { return index == other.index; }

        private:
            void Skip();
            const std::vector<Engine::Ref<BaseBuilding>>* list;
            std::size_t index;
        };
        explicit BuiltBuildings(const std::vector<Engine::Ref<BaseBuilding>>& list) : list(&list) {}
        Iterator begin() const { return Iterator(list, 0); }
        Iterator end() const { return Iterator(list, list->size()); }

    private:
        const std::vector<Engine::Ref<BaseBuilding>>* list;
    };

    // The scene references; every entry of `buildings` is a player-upgrades building, an
    // auto-mine or a gate.
    struct Settings {
        std::vector<MapZone*> mapZones;
        std::vector<Spawners::BlocksZone*> blocksZones;
        std::vector<Spawners::MonstersZone*> monstersZones;
        std::vector<BaseBuilding*> buildings;
        MainBuilding* mainBuilding = nullptr;
    };

    explicit Map(Settings settings);

    // Zones built by the world's content join here before the game starts.
    void AddBlocksZone(Spawners::BlocksZone& zone);
    void AddMonstersZone(Spawners::MonstersZone& zone);

    // The configuration, player and A/B test must outlive the map.
    void Setup(const Configuration::GameConfig& config, Model::Player& player, const std::string& activeBlockZoneId,
               const std::vector<std::string>& activeMonstersZones, OpenSpecBuildingPopup openSpecBuildingPopupCallback,
               OpenGatesPopup openGatesPopupCallback, const AnalyticsSystems::AbTest* abTest);

    void UpdateGatesPrices();
    Model::Loot GetBuildingsAverageSpecsCost() const;
    BuiltBuildings GetBuildBuildings() const { return BuiltBuildings(buildings); }
    const SpecBuilding::SpecList& GetBuildingSpecs(const SpecBuilding& specBuilding) const {
        return specBuilding.Specs();
    }
    MapZone* GetLastOpenMapZone() const;
    Engine::Vector3 MainBuildingLocation() const;
    Engine::Transform* MainBuildingTransform() const;

    Engine::Event<const std::string&>& OnBlocksZoneChanged() { return onBlocksZoneChanged; }
    Engine::Event<const std::string&, bool>& OnMonsterZoneChanged() { return onMonsterZoneChanged; }
    Engine::Event<SpecBuilding&>& BuildingLevelUp() { return buildingLevelUp; }
    Engine::Event<SpecBuilding&, Spec&>& BuildingSpecLevelUp() { return buildingSpecLevelUp; }
    Engine::Event<>& MineResourcesTaken() { return mineResourcesTaken; }

    const std::vector<Engine::Ref<BaseBuilding>>& Buildings() const { return buildings; }
    const std::vector<Engine::Ref<MapZone>>& MapZones() const { return mapZones; }
    const std::vector<Engine::Ref<Spawners::BlocksZone>>& BlocksZones() const { return blocksZones; }
    const std::vector<Engine::Ref<Spawners::MonstersZone>>& MonstersZones() const { return monstersZones; }
    MainBuilding* GetMainBuilding() const { return mainBuilding.Get(); }
    // A building of the map by id, or null.
    BaseBuilding* FindBuilding(const std::string& id) const;

private:
    void SetupNewBlocksZone(const std::string& id);
    void SetupNewMonstersZone(const std::string& id, bool isRemoved);
    void BuildingLevelUpUpdated(SpecBuilding& building);
    void BuildingSpecLevelUpUpdated(SpecBuilding& building, Spec& spec);
    void ResourcesTaken();

    std::vector<Engine::Ref<MapZone>> mapZones;
    std::vector<Engine::Ref<Spawners::BlocksZone>> blocksZones;
    std::vector<Engine::Ref<Spawners::MonstersZone>> monstersZones;
    std::vector<Engine::Ref<BaseBuilding>> buildings;
    Engine::Ref<MainBuilding> mainBuilding;
    const AnalyticsSystems::AbTest* abTest = nullptr;
    Engine::Event<const std::string&> onBlocksZoneChanged;
    Engine::Event<const std::string&, bool> onMonsterZoneChanged;
    Engine::Event<SpecBuilding&> buildingLevelUp;
    Engine::Event<SpecBuilding&, Spec&> buildingSpecLevelUp;
    Engine::Event<> mineResourcesTaken;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
