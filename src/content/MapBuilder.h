#pragma once
// The map's buildings, gates, map zones and main building as content describes them, and
// the scene objects built from that description.
#include <string>
#include <variant>
#include <vector>

#include "config/AssetNames.h"
#include "content/WorldTemplates.h"
#include "engine/Math.h"
#include "model/Enums.h"
#include "model/Loot.h"
#include "model/Records.h"

namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class GatesBuilding;
class MainBuilding;
class Map;
class SpecBuilding;
}  // namespace Tessaloom::Gorvex::Gameplay::Buildings

namespace Tessaloom::Gorvex::Content {

struct WorldObjects;

struct BuildingTexts {
    std::string id;
    std::string buildingName;
    std::string buildingDescription;
    std::string buildingGoalText;
    std::string groundLabelText;
};

// A player-upgrades building or, with a resource, an auto-mine.
struct SpecBuildingContent {
    enum class Kind { PlayerUpgrades, AutoMine };
    Kind kind = Kind::PlayerUpgrades;
    BuildingTexts texts;
    Engine::Vector3 position{0, 0, 0};
    bool isBuilt = false;
    std::vector<Model::Loot> lvlupCosts;
    Configuration::TemplateName prefabFundamentSkin;
    std::vector<Model::SpecInfo> specInfos;
    Configuration::TemplateName iconPrefab;
    std::vector<Configuration::TemplateName> skins;
    bool priceCallout = true;
    Model::ResourceType resourceType = Model::ResourceType::Dollars;  // auto-mines
};

struct GatesContent {
    BuildingTexts texts;
    Engine::Vector3 position{0, 0, 0};
    float rotationY = 0;  // degrees
    Model::Loot cost;
    Configuration::TemplateName skin;   // the posts, removed when the gate opens
    Configuration::TemplateName model;  // the leaf that flips and flies away
    float delayBeforeFlyUp = 0.5f;
    float flyUpHeight = 10;
    float flyUpTime = 2;
};

struct MainBuildingContent {
    Engine::Vector3 position{0, 0, 0};
    Engine::Vector3 respawnOffset{0, 0, 0};
    Configuration::TemplateName skin;
};

struct MapZoneContent {
    std::string name;
    std::vector<std::string> gates;  // ids of gates entries
    double dollars = 0;
    double meat = 0;
    double coins = 0;
};

struct MapContent {
    MainBuildingContent mainBuilding;
    // The map's buildings in order; ids unique.
    std::vector<std::variant<SpecBuildingContent, GatesContent>> buildings;
    std::vector<MapZoneContent> mapZones;  // in order of opening
    std::vector<ModelVisual> models;       // the looks the entries name
};

// The templates every building object uses: the ground circle.
void RegisterBuildingTemplates(Engine::Scene& scene);

Gameplay::Buildings::SpecBuilding& BuildSpecBuilding(Engine::Scene& scene, const SpecBuildingContent& content);
// The leaf's animator plays the scene's "gates" controller (AnimatorLibrary); without one the
// leaf has no animator.
Gameplay::Buildings::GatesBuilding& BuildGates(Engine::Scene& scene, const GatesContent& content);
// With a static main shadow quad under the building.
Gameplay::Buildings::MainBuilding& BuildMainBuilding(Engine::Scene& scene, const MainBuildingContent& content);

// Registers the models, builds every object and the map that holds them (zones join later
// through Map::AddBlocksZone and AddMonstersZone). The map is not set up.
Gameplay::Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content);
// The same, holding the level's block and monster zones: the map sets them up at start.
Gameplay::Buildings::Map& BuildMap(Engine::Scene& scene, const MapContent& content, const WorldObjects& zones);

}  // namespace Tessaloom::Gorvex::Content
